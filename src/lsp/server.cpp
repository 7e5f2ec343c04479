#include "lsp/server.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <type_traits>

#include "analysis/analysis.h"
#include "lsp/code_actions.h"
#include "lsp/diagnostics.h"
#include "lsp/document_analysis.h"
#include "lsp/fix_actions.h"
#include "lsp/memory_guard.h"
#include "lsp/uri.h"
#include "rules/diagnostic.h"
#include "source/file_io.h"
#include "version.h"

namespace tolvar::lsp {
namespace {

// The time that the workspace scan takes between looks at the input: an
// edit waits at most about this long for it.
constexpr std::chrono::microseconds SCAN_SLICE{4000};

std::string normal_path(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().native();
  while (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
  return normal;
}

// The kinds of code action that the request's context.only asks for: all
// quick fixes without it; the fix of all only when asked for by name (or by
// a kind above it, such as "source"), since it runs every fix.
struct ActionKinds {
  bool quick_fixes = true;
  bool fix_all = false;
};
ActionKinds action_kinds(const std::optional<std::vector<std::string>>& only) {
  if (!only) return {};
  ActionKinds kinds{false, false};
  for (const std::string& name : *only) {
    const auto covers = [&](std::string_view full) {
      return full == name || (full.starts_with(name) && full[name.size()] == '.');
    };
    kinds.quick_fixes = kinds.quick_fixes || covers("quickfix");
    kinds.fix_all = kinds.fix_all || covers(FIX_ALL_KIND);
  }
  return kinds;
}

bool same_findings(const std::vector<Diagnostic>& left, const std::vector<Diagnostic>& right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](const Diagnostic& a, const Diagnostic& b) {
                      return a.line == b.line && a.column == b.column && a.rule == b.rule &&
                             a.message.text() == b.message.text();
                    });
}

bool is_config_file(std::string_view path) {
  return path == ".tolvar.toml" || path.ends_with("/.tolvar.toml");
}

// Calls a handler with the params' record, and with the outbox when it
// takes one.
template <typename Handler, typename Params>
auto call(Server& server, Handler handler, Params&& params, Outbox& out) {
  if constexpr (std::is_invocable_v<Handler, Server&, Params&&, Outbox&>) {
    return std::invoke(handler, server, std::forward<Params>(params), out);
  } else {
    return std::invoke(handler, server, std::forward<Params>(params));
  }
}

template <typename Route, std::size_t Count>
const Route* route_of(const std::array<Route, Count>& routes, std::string_view method) {
  const auto found = std::find_if(routes.begin(), routes.end(),
                                  [&](const Route& route) { return route.method == method; });
  return found == routes.end() ? nullptr : &*found;
}

}  // namespace

void Server::handle(std::string_view body, Outbox& out) {
  try {
    std::optional<json> message = parse_message(body, out);
    if (message) handle_message(*message, out);
  } catch (const std::bad_alloc&) {
    send(out, show_message(LogType::Error,
                           "tolvar-lsp: out of memory while handling a message; it is dropped"));
  }
}

// The message's JSON. A lone UTF-16 surrogate in a string (a client that
// cut a text between the halves of a pair) is read as U+FFFD, and the user
// is told which document it came in.
std::optional<json> Server::parse_message(std::string_view body, Outbox& out) {
  json message = json::parse(body, nullptr, false);
  if (!message.is_discarded()) return message;
  if (const auto repaired = without_lone_surrogates(body)) {
    message = json::parse(*repaired, nullptr, false);
  }
  if (message.is_discarded()) {
    send(out, error_response(nullptr, ErrorCode::ParseError, "the message is not JSON"));
    return std::nullopt;
  }
  const json* params = member(message, "params");
  const auto uri = params ? document_uri(*params) : std::nullopt;
  const auto method = string_member(message, "method");
  send(out, show_message(LogType::Warning,
                         "tolvar-lsp: " + std::string(method.value_or("a message")) + " for " +
                             std::string(uri.value_or("no document")) +
                             " holds a lone UTF-16 surrogate (\\ud800 to \\udfff), read as "
                             "U+FFFD"));
  return message;
}

void Server::handle_message(json& message, Outbox& out) {
  const json* id = member(message, "id");
  const bool valid_id = id == nullptr || id->is_string() || id->is_number_integer();
  const auto method = string_member(message, "method");
  if (!method && id != nullptr && (member(message, "result") || member(message, "error"))) {
    return;  // an answer to a request of ours; none is sent
  }
  if (!method || !valid_id || string_member(message, "jsonrpc") != "2.0") {
    send(out, error_response(valid_id && id ? *id : json(nullptr), ErrorCode::InvalidRequest,
                             "not a JSON-RPC 2.0 request or notification"));
    return;
  }
  json no_params = json::object();
  const auto found = message.find("params");
  json& params = found == message.end() ? no_params : *found;
  if (id != nullptr) {
    handle_request(*id, *method, params, out);
  } else {
    handle_notification(*method, params, out);
  }
}

const std::array<Server::RequestRoute, 3> Server::REQUESTS = {{
    {"initialize", Accepts::BeforeInitialize,
     &Server::answer<read_initialize, &Server::initialize>},
    {"shutdown", Accepts::WhileRunning, &Server::answer<read_no_params, &Server::shutdown>},
    {"textDocument/codeAction", Accepts::WhileRunning,
     &Server::answer<read_code_action, &Server::code_action>},
}};

const std::array<Server::NotificationRoute, 7> Server::NOTIFICATIONS = {{
    {"exit", Accepts::Always, &Server::take<read_no_params, &Server::exit>},
    {"initialized", Accepts::WhileRunning, &Server::take<read_no_params, &Server::initialized>},
    {"textDocument/didOpen", Accepts::WhileRunning,
     &Server::take<read_did_open, &Server::did_open>},
    {"textDocument/didChange", Accepts::WhileRunning,
     &Server::take<read_did_change, &Server::did_change>},
    {"textDocument/didSave", Accepts::WhileRunning,
     &Server::take<read_document, &Server::did_save>},
    {"textDocument/didClose", Accepts::WhileRunning,
     &Server::take<read_document, &Server::did_close>},
    {"workspace/didChangeWatchedFiles", Accepts::WhileRunning,
     &Server::take<read_did_change_watched_files, &Server::did_change_watched_files>},
}};

bool Server::takes(Accepts accepts) const {
  switch (accepts) {
    case Accepts::BeforeInitialize:
      return phase_ == Phase::Uninitialized;
    case Accepts::WhileRunning:
      return phase_ == Phase::Running;
    case Accepts::Always:
      return true;
  }
  return false;
}

void Server::handle_request(const json& id, std::string_view method, json& params, Outbox& out) {
  const RequestRoute* route = route_of(REQUESTS, method);
  const bool initializes = route != nullptr && route->accepts == Accepts::BeforeInitialize;
  if (phase_ == Phase::Uninitialized && !initializes) {
    send(out, error_response(id, ErrorCode::ServerNotInitialized, "initialize comes first"));
  } else if (phase_ == Phase::ShutDown) {
    send(out, error_response(id, ErrorCode::InvalidRequest, "the server is shut down"));
  } else if (route == nullptr) {
    send(out,
         error_response(id, ErrorCode::MethodNotFound, "unknown method " + std::string(method)));
  } else if (!takes(route->accepts)) {
    send(out, error_response(id, ErrorCode::InvalidRequest, "already initialized"));
  } else {
    (this->*route->handle)(id, params, out);
  }
}

// Notifications that the server does not take now, or does not know, are
// passed over.
void Server::handle_notification(std::string_view method, json& params, Outbox& out) {
  const NotificationRoute* route = route_of(NOTIFICATIONS, method);
  if (route != nullptr && takes(route->accepts)) (this->*route->handle)(params, out);
}

template <auto read, auto handler>
void Server::answer(const json& id, json& params, Outbox& out) {
  auto parsed = read(params);
  if (!parsed.params) {
    send(out, error_response(id, ErrorCode::InvalidParams, parsed.failure));
    return;
  }
  send(out, response(id, result_json(call(*this, handler, std::move(*parsed.params), out))));
}

template <auto read, auto handler>
void Server::take(json& params, Outbox& out) {
  auto parsed = read(params);
  if (parsed.params) {
    call(*this, handler, std::move(*parsed.params), out);
  } else if (!parsed.failure.empty()) {
    send(out, log_message(LogType::Error, parsed.failure));
  }
}

InitializeResult Server::initialize(const InitializeParams& params) {
  encoding_ = params.offers_utf8 ? PositionEncoding::Utf8 : PositionEncoding::Utf16;
  client_watches_files_ = params.watches_files;
  docs_url_ = params.docs_url.value_or(options_.default_docs_url);

  // tolvar runs in the root folder; without one, no file on disk is scanned.
  std::optional<std::string> root = options_.follow_client_root ? params.root : std::nullopt;
  const bool entered = root && ::chdir(root->c_str()) == 0;
  if (!entered || !root->starts_with('/')) {  // a relative rootPath is read from here
    std::error_code failed;
    root = std::filesystem::current_path(failed).native();
  }
  workspace_.emplace(normal_path(*root), entered, params.target_version);
  phase_ = Phase::Running;
  return InitializeResult{encoding_, {"quickfix", FIX_ALL_KIND}, "tolvar", VERSION};
}

// Asks the client to tell of changes on disk to Python files and the
// configuration (a checkout, another editor), which feed the workspace.
void Server::initialized(const NoParams& /*params*/, Outbox& out) {
  if (client_watches_files_) send(out, watch_files_request({"**/*.py", "**/.tolvar.toml"}));
}

std::nullptr_t Server::shutdown(const NoParams& /*params*/) {
  phase_ = Phase::ShutDown;
  return nullptr;
}

void Server::exit(const NoParams& /*params*/) { exit_status_ = phase_ == Phase::ShutDown ? 0 : 1; }

std::string Server::report_path(std::string_view uri) const {
  const auto path = path_from_uri(uri);
  if (!path || !path->starts_with('/')) return std::string(uri);
  return workspace_->report_path(normal_path(*path));
}

void Server::did_open(DidOpenParams params, Outbox& out) {
  if (params.text.size() > MAX_DOCUMENT_SIZE) {
    send(out, log_message(LogType::Error, "the document is too large: " + params.uri));
    return;
  }
  OpenDocument open(docs_url_);
  open.document.uri = params.uri;
  open.document.version = params.version;
  open.document.file = SourceFile{report_path(params.uri), std::move(params.text)};
  open.skipped = workspace_->is_skipped(open.document.file.path);
  documents_.insert_or_assign(std::move(params.uri), std::move(open));
}

void Server::did_change(const DidChangeParams& params, Outbox& out) {
  const auto found = documents_.find(params.uri);
  if (found == documents_.end()) {
    send(out,
         log_message(LogType::Error, "didChange for a document that is not open: " + params.uri));
    return;
  }
  OpenDocument& open = found->second;
  for (const ContentChange& change : params.changes) {
    const auto failure = apply_change(open.document, change, encoding_);
    if (failure) return drop_document(found->first, failure->reason, out);
  }
  if (params.malformed_change) {
    return drop_document(found->first, "a change without text or with a malformed range", out);
  }
  open.document.version = params.version.value_or(open.document.version);
  if (open.analysis_due == AnalysisDue::None) open.analysis_due = AnalysisDue::ThenPublishIfChanged;
}

void Server::did_save(const DidSaveParams& params) {
  if (!is_config_file(report_path(params.uri))) return;
  workspace_->reload_config();
  recheck_documents(true);
}

void Server::did_close(const DidCloseParams& params, Outbox& out) {
  const auto found = documents_.find(params.uri);
  if (found == documents_.end()) return;
  const std::string path = found->second.document.file.path;
  send(out, no_diagnostics(found->first));
  documents_.erase(found);
  if (workspace_->reread_records(path)) recheck_documents(false);
}

void Server::did_change_watched_files(const DidChangeWatchedFilesParams& params) {
  bool config_changed = false;
  bool records_changed = false;
  for (const std::string& uri : params.uris) {
    const std::string path = report_path(uri);
    if (is_config_file(path)) {
      config_changed = true;
    } else if (!documents_.contains(uri)) {
      records_changed = workspace_->reread_records(path) || records_changed;
    }
  }
  if (config_changed) workspace_->reload_config();
  if (config_changed || records_changed) recheck_documents(config_changed);
}

std::vector<CodeAction> Server::code_action(const CodeActionParams& params, Outbox& out) {
  const auto found = documents_.find(params.uri);
  if (found == documents_.end()) return {};
  OpenDocument& open = found->second;
  if (open.analysis_due != AnalysisDue::None) analyse(open, out);
  const ActionKinds kinds = action_kinds(params.only);
  if (open.skipped || !(kinds.quick_fixes || kinds.fix_all)) return {};
  Project& project = workspace_->project();
  const AnalysisSettings settings = project.analysis_settings();
  const FixContext fixes{settings, project.facts_for_fixes(open.uses_workspace).qt_model_classes,
                         FixOptions{.unsafe = true}};
  return code_actions({open.document, open.findings, params.range, encoding_, docs_url_, &fixes,
                       kinds.quick_fixes, kinds.fix_all});
}

void Server::drop_document(std::string uri, std::string_view why, Outbox& out) {
  send(out, log_message(LogType::Error, "tolvar-lsp: " + std::string(why) + " (" + uri +
                                            "); the document is closed, reopen it"));
  did_close(DidCloseParams{std::move(uri)}, out);
}

void Server::recheck_documents(bool all) {
  for (auto& [uri, open] : documents_) {
    if ((all || open.uses_workspace) && open.analysis_due == AnalysisDue::None) {
      open.analysis_due = AnalysisDue::ThenPublishIfChanged;
    }
  }
}

// Too large a document is not analysed; the user is told once, when it
// grows past the limit, as the command line tells of such a file.
bool Server::fits_analysis(OpenDocument& open, Outbox& out) {
  const std::size_t size = open.document.file.text.size();
  const bool fits = size <= MAX_SOURCE_SIZE;
  if (!fits && !open.too_large) {
    send(out, show_message(LogType::Warning, "tolvar-lsp: cannot analyse " + open.document.uri +
                                                 ": file too large to analyse (" +
                                                 std::to_string(size) + " bytes)"));
  }
  open.too_large = !fits;
  return fits;
}

std::vector<Diagnostic> Server::findings_of(OpenDocument& open) {
  Document& document = open.document;
  // A parse that ran out of memory stops and gives no tree.
  if (!update_tree(document, guarded_parse()) && !memory_ran_out()) return {};
  if (memory_ran_out()) throw std::bad_alloc();
  DocumentAnalysis analysis = analyse_document(workspace_->project(), document);
  if (analysis.records_changed) recheck_documents(false);
  open.uses_workspace = analysis.used_project;
  return std::move(analysis.findings);
}

void Server::analyse(OpenDocument& open, Outbox& out) {
  try {
    std::vector<Diagnostic> findings;
    open.uses_workspace = false;
    if (!open.skipped && fits_analysis(open, out)) findings = findings_of(open);
    publish(open, std::move(findings), out);
  } catch (const std::bad_alloc&) {
    out_of_memory(open, out);
  }
}

// The client is sent the findings unless it shows exactly them already:
// the same findings at the same ranges (a range runs to its line's end, so
// an edit after a finding on its line moves it too).
void Server::publish(OpenDocument& open, std::vector<Diagnostic> findings, Outbox& out) {
  std::vector<Range> ranges = ranges_of(open.document.file.text, findings, encoding_);
  const bool changed = open.analysis_due == AnalysisDue::ThenPublish || ranges != open.ranges ||
                       !same_findings(open.findings, findings);
  open.findings = std::move(findings);
  open.ranges = std::move(ranges);
  open.analysis_due = AnalysisDue::None;
  if (changed) {
    out.push_back(publish_diagnostics(open.document, open.findings, open.ranges, open.texts));
  }
}

// Running out of memory costs the document its analysis, not the server:
// what it held is let go and its diagnostics are cleared until it changes.
void Server::out_of_memory(OpenDocument& open, Outbox& out) {
  open.document.tree.reset();
  open.document.tree_current = false;
  open.document.last_analysis = IncrementalAnalysis{};
  std::vector<Diagnostic>().swap(open.findings);
  std::vector<Range>().swap(open.ranges);
  open.texts = DiagnosticTexts(docs_url_);
  rearm_memory_guard();
  open.uses_workspace = false;
  open.analysis_due = AnalysisDue::None;
  send(out, show_message(LogType::Error, "tolvar-lsp: out of memory while analysing " +
                                             open.document.uri +
                                             "; its diagnostics are cleared until it changes"));
  out.push_back(publish_diagnostics(open.document, open.findings, open.ranges, open.texts));
}

bool Server::has_work() const {
  if (phase_ != Phase::Running) return false;
  if (!workspace_->scanned()) return true;
  return std::any_of(documents_.begin(), documents_.end(), [](const auto& entry) {
    return entry.second.analysis_due != AnalysisDue::None;
  });
}

void Server::work(Outbox& out) {
  if (phase_ != Phase::Running) return;
  for (auto& [uri, open] : documents_) {
    if (open.analysis_due != AnalysisDue::None) return analyse(open, out);
  }
  if (!workspace_->scan_for(SCAN_SLICE)) recheck_documents(false);
}

}  // namespace tolvar::lsp
