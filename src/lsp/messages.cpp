#include "lsp/messages.h"

#include <algorithm>
#include <utility>

#include "lsp/uri.h"

namespace tolvar::lsp {
namespace {

template <typename Params>
Parsed<Params> failed(std::string why) {
  return Parsed<Params>{std::nullopt, std::move(why)};
}

// The member at the end of a path of keys, or null where one is missing.
const json* nested(const json& value, std::initializer_list<std::string_view> keys) {
  const json* found = &value;
  for (const std::string_view key : keys) {
    found = member(*found, key);
    if (found == nullptr) return nullptr;
  }
  return found;
}

bool offers_utf8(const json& params) {
  const json* encodings = nested(params, {"capabilities", "general", "positionEncodings"});
  if (encodings == nullptr || !encodings->is_array()) return false;
  return std::any_of(encodings->begin(), encodings->end(),
                     [](const json& name) { return name.is_string() && name == "utf-8"; });
}

bool watches_files(const json& params) {
  const json* dynamic =
      nested(params, {"capabilities", "workspace", "didChangeWatchedFiles", "dynamicRegistration"});
  return dynamic != nullptr && *dynamic == true;
}

std::optional<std::string> root_folder(const json& params) {
  if (const auto uri = string_member(params, "rootUri")) return path_from_uri(*uri);
  const json* folders = member(params, "workspaceFolders");
  if (folders != nullptr && folders->is_array() && !folders->empty()) {
    if (const auto uri = string_member(folders->front(), "uri")) return path_from_uri(*uri);
  }
  if (const auto path = string_member(params, "rootPath")) return std::string(*path);
  return std::nullopt;
}

// One entry of contentChanges, its text moved out; nothing when malformed.
std::optional<ContentChange> text_change(json& entry) {
  json* text = member(entry, "text");
  const json* range = member(entry, "range");
  const auto parsed = range ? range_from(*range) : std::nullopt;
  if (text == nullptr || !text->is_string() || (range && !parsed)) return std::nullopt;
  return ContentChange{parsed, std::move(text->get_ref<std::string&>())};
}

std::optional<std::vector<std::string>> only_kinds(const json& params) {
  const json* only = nested(params, {"context", "only"});
  if (only == nullptr || !only->is_array()) return std::nullopt;
  std::vector<std::string> kinds;
  for (const json& kind : *only) {
    if (kind.is_string()) kinds.push_back(kind.get<std::string>());
  }
  return kinds;
}

json workspace_edit(const CodeAction& action) {
  json edits = json::array();
  for (const TextEdit& edit : action.edits) {
    edits.push_back({{"range", range_json(edit.range)}, {"newText", edit.new_text}});
  }
  return json{{"changes", {{action.uri, std::move(edits)}}}};
}

json code_action_json(const CodeAction& action) {
  json result{{"title", action.title}, {"kind", action.kind}, {"edit", workspace_edit(action)}};
  if (action.preferred) result["isPreferred"] = *action.preferred;
  if (action.diagnostic) result["diagnostics"] = json::array({*action.diagnostic});
  return result;
}

}  // namespace

std::optional<std::string_view> document_uri(const json& params) {
  const json* document = member(params, "textDocument");
  return document == nullptr ? std::nullopt : string_member(*document, "uri");
}

Parsed<NoParams> read_no_params(json& /*params*/) { return {NoParams{}, {}}; }

Parsed<InitializeParams> read_initialize(json& params) {
  const json* options = member(params, "initializationOptions");
  const auto docs_url = options ? string_member(*options, "docsUrl") : std::nullopt;
  const auto target = options ? string_member(*options, "targetVersion") : std::nullopt;
  return {InitializeParams{
              .offers_utf8 = offers_utf8(params),
              .watches_files = watches_files(params),
              .root = root_folder(params),
              .docs_url = docs_url ? std::optional<std::string>(*docs_url) : std::nullopt,
              .target_version = target ? parse_python_version(*target) : std::nullopt,
          },
          {}};
}

Parsed<DidOpenParams> read_did_open(json& params) {
  json* item = member(params, "textDocument");
  const auto uri = item ? string_member(*item, "uri") : std::nullopt;
  json* text = item ? member(*item, "text") : nullptr;
  if (!uri || text == nullptr || !text->is_string()) {
    return failed<DidOpenParams>("didOpen without a document uri and text");
  }
  return {DidOpenParams{std::string(*uri), integer_member(*item, "version").value_or(0),
                        std::move(text->get_ref<std::string&>())},
          {}};
}

// The failure's words are those for a document that is not open, which the
// server says when it finds no such document.
Parsed<DidChangeParams> read_did_change(json& params) {
  const auto uri = document_uri(params);
  json* changes = member(params, "contentChanges");
  if (!uri || changes == nullptr || !changes->is_array()) {
    return failed<DidChangeParams>("didChange for a document that is not open: " +
                                   std::string(uri.value_or("(no uri)")));
  }
  DidChangeParams read;
  read.uri = *uri;
  read.version = integer_member(*member(params, "textDocument"), "version");
  read.changes.reserve(changes->size());
  for (json& entry : *changes) {
    auto change = text_change(entry);
    read.malformed_change = !change;
    if (!change) break;
    read.changes.push_back(std::move(*change));
  }
  return {std::move(read), {}};
}

Parsed<DocumentParams> read_document(json& params) {
  const auto uri = document_uri(params);
  if (!uri) return failed<DocumentParams>("");
  return {DocumentParams{std::string(*uri)}, {}};
}

Parsed<DidChangeWatchedFilesParams> read_did_change_watched_files(json& params) {
  const json* changes = member(params, "changes");
  if (changes == nullptr || !changes->is_array()) return failed<DidChangeWatchedFilesParams>("");
  DidChangeWatchedFilesParams read;
  for (const json& change : *changes) {
    if (const auto uri = string_member(change, "uri")) read.uris.emplace_back(*uri);
  }
  return {std::move(read), {}};
}

Parsed<CodeActionParams> read_code_action(json& params) {
  const auto uri = document_uri(params);
  const json* range = member(params, "range");
  const auto lines = range ? range_from(*range) : std::nullopt;
  if (!uri || !lines) return failed<CodeActionParams>("no document uri and range");
  return {CodeActionParams{std::string(*uri), *lines, only_kinds(params)}, {}};
}

json result_json(std::nullptr_t) { return nullptr; }

json result_json(const InitializeResult& result) {
  return json{
      {"capabilities",
       {{"positionEncoding", result.encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
        // Documents are synchronised by their changes (2), not whole texts.
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", true}}},
        {"codeActionProvider", {{"codeActionKinds", result.code_action_kinds}}}}},
      {"serverInfo", {{"name", result.server_name}, {"version", result.server_version}}},
  };
}

json result_json(const std::vector<CodeAction>& actions) {
  json result = json::array();
  for (const CodeAction& action : actions) result.push_back(code_action_json(action));
  return result;
}

json watch_files_request(const std::vector<std::string_view>& patterns) {
  json watchers = json::array();
  for (const std::string_view pattern : patterns) watchers.push_back({{"globPattern", pattern}});
  return json{
      {"jsonrpc", "2.0"},
      {"id", "tolvar-watch-files"},
      {"method", "client/registerCapability"},
      {"params",
       {{"registrations", json::array({{{"id", "tolvar-watched-files"},
                                        {"method", "workspace/didChangeWatchedFiles"},
                                        {"registerOptions", {{"watchers", watchers}}}}})}}}};
}

json no_diagnostics(std::string_view uri) {
  return notification("textDocument/publishDiagnostics",
                      json{{"uri", uri}, {"diagnostics", json::array()}});
}

}  // namespace tolvar::lsp
