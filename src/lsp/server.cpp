#include "lsp/server.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>

#include "analysis/analysis.h"
#include "lsp/code_actions.h"
#include "lsp/diagnostics.h"
#include "lsp/document_analysis.h"
#include "lsp/fix_actions.h"
#include "lsp/memory_guard.h"
#include "lsp/uri.h"
#include "report/order.h"
#include "source/file_io.h"
#include "version.h"

namespace tolvar::lsp {
namespace {

// The time that the workspace scan takes between looks at the input: an
// edit waits at most about this long for it.
constexpr std::chrono::microseconds SCAN_SLICE{4000};

bool offers_utf8(const json& params) {
  const json* general = member(params, "capabilities");
  general = general == nullptr ? nullptr : member(*general, "general");
  const json* encodings = general == nullptr ? nullptr : member(*general, "positionEncodings");
  if (encodings == nullptr || !encodings->is_array()) return false;
  return std::any_of(encodings->begin(), encodings->end(),
                     [](const json& name) { return name.is_string() && name == "utf-8"; });
}

// The client's root folder: rootUri, the first workspace folder, rootPath.
std::optional<std::string> root_folder(const json& params) {
  if (const auto uri = string_member(params, "rootUri")) return path_from_uri(*uri);
  const json* folders = member(params, "workspaceFolders");
  if (folders != nullptr && folders->is_array() && !folders->empty()) {
    if (const auto uri = string_member(folders->front(), "uri")) return path_from_uri(*uri);
  }
  if (const auto path = string_member(params, "rootPath")) return std::string(*path);
  return std::nullopt;
}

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
ActionKinds action_kinds(const json& params) {
  const json* context = member(params, "context");
  const json* only = context ? member(*context, "only") : nullptr;
  if (only == nullptr || !only->is_array()) return {};
  ActionKinds kinds{false, false};
  for (const json& kind : *only) {
    if (!kind.is_string()) continue;
    const std::string& name = kind.get_ref<const std::string&>();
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

// Whether the client registers file watchers at the server's request.
bool watches_files(const json& params) {
  const json* workspace = member(params, "capabilities");
  workspace = workspace == nullptr ? nullptr : member(*workspace, "workspace");
  const json* watched =
      workspace == nullptr ? nullptr : member(*workspace, "didChangeWatchedFiles");
  const json* dynamic = watched == nullptr ? nullptr : member(*watched, "dynamicRegistration");
  return dynamic != nullptr && *dynamic == true;
}

// Asks the client to tell of changes on disk to Python files and the
// configuration (a checkout, another editor), which feed the workspace.
json watch_files_request() {
  const json watchers =
      json::array({{{"globPattern", "**/*.py"}}, {{"globPattern", "**/.tolvar.toml"}}});
  return json{
      {"jsonrpc", "2.0"},
      {"id", "tolvar-watch-files"},
      {"method", "client/registerCapability"},
      {"params",
       {{"registrations", json::array({{{"id", "tolvar-watched-files"},
                                        {"method", "workspace/didChangeWatchedFiles"},
                                        {"registerOptions", {{"watchers", watchers}}}}})}}}};
}

std::optional<std::string_view> document_uri(const json& params) {
  const json* document = member(params, "textDocument");
  return document == nullptr ? std::nullopt : string_member(*document, "uri");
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

void Server::handle_request(const json& id, std::string_view method, const json& params,
                            Outbox& out) {
  if (phase_ == Phase::Uninitialized && method != "initialize") {
    send(out, error_response(id, ErrorCode::ServerNotInitialized, "initialize comes first"));
  } else if (phase_ == Phase::ShutDown) {
    send(out, error_response(id, ErrorCode::InvalidRequest, "the server is shut down"));
  } else if (method == "initialize") {
    if (phase_ != Phase::Uninitialized) {
      send(out, error_response(id, ErrorCode::InvalidRequest, "already initialized"));
      return;
    }
    send(out, response(id, initialize(params)));
  } else if (method == "shutdown") {
    phase_ = Phase::ShutDown;
    send(out, response(id, nullptr));
  } else if (method == "textDocument/codeAction") {
    json actions = code_action(params, out);
    send(out, actions.is_null()
                  ? error_response(id, ErrorCode::InvalidParams, "no document uri and range")
                  : response(id, std::move(actions)));
  } else {
    send(out,
         error_response(id, ErrorCode::MethodNotFound, "unknown method " + std::string(method)));
  }
}

void Server::handle_notification(std::string_view method, json& params, Outbox& out) {
  if (method == "exit") {
    exit_status_ = phase_ == Phase::ShutDown ? 0 : 1;
    return;
  }
  if (phase_ != Phase::Running) return;
  if (method == "initialized") {
    if (client_watches_files_) send(out, watch_files_request());
  } else if (method == "textDocument/didOpen") {
    did_open(params, out);
  } else if (method == "textDocument/didChange") {
    did_change(params, out);
  } else if (method == "textDocument/didSave") {
    did_save(params);
  } else if (method == "textDocument/didClose") {
    did_close(params, out);
  } else if (method == "workspace/didChangeWatchedFiles") {
    did_change_watched_files(params);
  }
}

json Server::initialize(const json& params) {
  encoding_ = offers_utf8(params) ? PositionEncoding::Utf8 : PositionEncoding::Utf16;
  client_watches_files_ = watches_files(params);
  const json* options = member(params, "initializationOptions");
  const auto docs_url = options ? string_member(*options, "docsUrl") : std::nullopt;
  docs_url_ = docs_url ? std::string(*docs_url) : options_.default_docs_url;

  // tolvar runs in the root folder; without one, no file on disk is scanned.
  std::optional<std::string> root =
      options_.follow_client_root ? root_folder(params) : std::nullopt;
  const bool entered = root && ::chdir(root->c_str()) == 0;
  if (!entered || !root->starts_with('/')) {  // a relative rootPath is read from here
    std::error_code failed;
    root = std::filesystem::current_path(failed).native();
  }
  workspace_.emplace(normal_path(*root), entered);
  phase_ = Phase::Running;

  return json{
      {"capabilities",
       {{"positionEncoding", encoding_ == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix", FIX_ALL_KIND}}}}}},
      {"serverInfo", {{"name", "tolvar"}, {"version", VERSION}}},
  };
}

std::string Server::report_path(std::string_view uri) const {
  const auto path = path_from_uri(uri);
  if (!path || !path->starts_with('/')) return std::string(uri);
  return workspace_->report_path(normal_path(*path));
}

void Server::did_open(json& params, Outbox& out) {
  const json* item = member(params, "textDocument");
  const auto uri = item ? string_member(*item, "uri") : std::nullopt;
  const auto text = item ? string_member(*item, "text") : std::nullopt;
  if (!uri || !text) {
    send(out, log_message(LogType::Error, "didOpen without a document uri and text"));
    return;
  }
  if (text->size() > MAX_DOCUMENT_SIZE) {
    send(out, log_message(LogType::Error, "the document is too large: " + std::string(*uri)));
    return;
  }
  OpenDocument open;
  open.document.uri = *uri;
  open.document.version = integer_member(*item, "version").value_or(0);
  // The text is moved out of the message: a large document is not copied.
  open.document.file = SourceFile{
      report_path(*uri), std::move(params["textDocument"]["text"].get_ref<std::string&>())};
  open.skipped = workspace_->is_skipped(open.document.file.path);
  documents_.insert_or_assign(std::string(*uri), std::move(open));
}

void Server::did_change(const json& params, Outbox& out) {
  const auto uri = document_uri(params);
  const json* changes = member(params, "contentChanges");
  const auto found = uri ? documents_.find(*uri) : documents_.end();
  if (found == documents_.end() || changes == nullptr || !changes->is_array()) {
    send(out, log_message(LogType::Error, "didChange for a document that is not open: " +
                                              std::string(uri.value_or("(no uri)"))));
    return;
  }
  OpenDocument& open = found->second;
  for (const json& entry : *changes) {
    const auto text = string_member(entry, "text");
    const json* range = member(entry, "range");
    const auto parsed = range ? range_from(*range) : std::nullopt;
    std::optional<std::string> failure;
    if (!text || (range && !parsed)) {
      failure = "a change without text or with a malformed range";
    } else {
      failure = apply_change(open.document, TextChange{parsed, std::string(*text)}, encoding_);
    }
    if (failure) return drop_document(found->first, *failure, out);
  }
  const json* item = member(params, "textDocument");
  open.document.version = integer_member(*item, "version").value_or(open.document.version);
  open.pending = Pending::Publish;
}

void Server::did_save(const json& params) {
  const auto uri = document_uri(params);
  if (!uri || !is_config_file(report_path(*uri))) return;
  workspace_->reload_config();
  recheck_documents(true);
}

void Server::did_close(const json& params, Outbox& out) {
  const auto uri = document_uri(params);
  const auto found = uri ? documents_.find(*uri) : documents_.end();
  if (found == documents_.end()) return;
  const std::string path = found->second.document.file.path;
  send(out, notification("textDocument/publishDiagnostics",
                         json{{"uri", found->first}, {"diagnostics", json::array()}}));
  documents_.erase(found);
  if (workspace_->reread_records(path)) recheck_documents(false);
}

void Server::did_change_watched_files(const json& params) {
  const json* changes = member(params, "changes");
  if (changes == nullptr || !changes->is_array()) return;
  bool config_changed = false;
  bool records_changed = false;
  for (const json& change : *changes) {
    const auto uri = string_member(change, "uri");
    if (!uri) continue;
    const std::string path = report_path(*uri);
    if (is_config_file(path)) {
      config_changed = true;
    } else if (!documents_.contains(*uri)) {
      records_changed = workspace_->reread_records(path) || records_changed;
    }
  }
  if (config_changed) workspace_->reload_config();
  if (config_changed || records_changed) recheck_documents(config_changed);
}

json Server::code_action(const json& params, Outbox& out) {
  const auto uri = document_uri(params);
  const json* range = member(params, "range");
  const auto lines = range ? range_from(*range) : std::nullopt;
  if (!uri || !lines) return nullptr;
  const auto found = documents_.find(*uri);
  if (found == documents_.end()) return json::array();
  OpenDocument& open = found->second;
  if (open.pending != Pending::None) analyse(open, out);
  if (open.skipped) return json::array();
  const ActionKinds kinds = action_kinds(params);
  Project& project = workspace_->project();
  const AnalysisSettings settings = project.analysis_settings();
  static const NameSet none;
  const FixContext fixes{settings, open.uses_workspace ? project.closed_model_classes() : none,
                         FixOptions{.unsafe = true}};
  return code_actions({open.document, open.findings, *lines, encoding_, docs_url_, &fixes,
                       kinds.quick_fixes, kinds.fix_all});
}

void Server::drop_document(std::string uri, std::string_view why, Outbox& out) {
  send(out, log_message(LogType::Error, "tolvar-lsp: " + std::string(why) + " (" + uri +
                                            "); the document is closed, reopen it"));
  json params{{"textDocument", {{"uri", uri}}}};
  did_close(params, out);
}

void Server::recheck_documents(bool all) {
  for (auto& [uri, open] : documents_) {
    if ((all || open.uses_workspace) && open.pending == Pending::None) {
      open.pending = Pending::PublishIfChanged;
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
    const bool publish =
        open.pending == Pending::Publish || !same_findings(open.findings, findings);
    open.findings = std::move(findings);
    open.pending = Pending::None;
    if (publish)
      out.push_back(publish_diagnostics(open.document, open.findings, encoding_, docs_url_));
  } catch (const std::bad_alloc&) {
    out_of_memory(open, out);
  }
}

// Running out of memory costs the document its analysis, not the server:
// what it held is let go and its diagnostics are cleared until it changes.
void Server::out_of_memory(OpenDocument& open, Outbox& out) {
  open.document.tree.reset();
  open.document.tree_current = false;
  open.document.kept = IncrementalAnalysis{};
  std::vector<Diagnostic>().swap(open.findings);
  rearm_memory_guard();
  open.uses_workspace = false;
  open.pending = Pending::None;
  send(out, show_message(LogType::Error, "tolvar-lsp: out of memory while analysing " +
                                             open.document.uri +
                                             "; its diagnostics are cleared until it changes"));
  out.push_back(publish_diagnostics(open.document, open.findings, encoding_, docs_url_));
}

bool Server::has_work() const {
  if (phase_ != Phase::Running) return false;
  if (!workspace_->scanned()) return true;
  return std::any_of(documents_.begin(), documents_.end(),
                     [](const auto& entry) { return entry.second.pending != Pending::None; });
}

void Server::work(Outbox& out) {
  if (phase_ != Phase::Running) return;
  for (auto& [uri, open] : documents_) {
    if (open.pending != Pending::None) return analyse(open, out);
  }
  if (!workspace_->scan_for(SCAN_SLICE)) recheck_documents(false);
}

}  // namespace tolvar::lsp
