// The protocol's messages that the server takes and gives, as plain
// records: each reader turns a message's params into its record or says why
// they do not fit, and each writer turns a result into its JSON, so that the
// server's features see no JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/python_target.h"
#include "lsp/positions.h"
#include "lsp/protocol.h"

namespace tolvar::lsp {

// A message's params as read, or why they do not fit its method: the text
// that a request is answered with or that a notification logs, empty for a
// notification that is passed over silently.
template <typename Params>
struct Parsed {
  std::optional<Params> params;
  std::string failure;
};

struct NoParams {};

struct InitializeParams {
  bool offers_utf8 = false;    // general.positionEncodings holds "utf-8"
  bool watches_files = false;  // it registers file watchers when asked
  // rootUri as a path, else the first workspace folder's, else rootPath.
  std::optional<std::string> root;
  std::optional<std::string> docs_url;  // initializationOptions.docsUrl
  // initializationOptions.targetVersion ("3.9"), over pyproject.toml's.
  std::optional<PythonVersion> target_version;
};

struct DidOpenParams {
  std::string uri;
  std::int64_t version = 0;
  std::string text;  // moved out of the message: a large document is not copied
};

struct DidChangeParams {
  std::string uri;
  std::optional<std::int64_t> version;
  // The changes up to the first malformed one (no text, a malformed range).
  std::vector<ContentChange> changes;
  bool malformed_change = false;
};

// The notifications that name only a document.
struct DocumentParams {
  std::string uri;
};
using DidSaveParams = DocumentParams;
using DidCloseParams = DocumentParams;

struct DidChangeWatchedFilesParams {
  std::vector<std::string> uris;  // of the changes that name one
};

struct CodeActionParams {
  std::string uri;
  Range range;
  std::optional<std::vector<std::string>> only;  // context.only: the kinds asked for
};

// params.textDocument.uri, which most messages name their document by.
std::optional<std::string_view> document_uri(const json& params);

// The readers take the message's params, which they may move texts out of.
Parsed<NoParams> read_no_params(json& params);
Parsed<InitializeParams> read_initialize(json& params);
Parsed<DidOpenParams> read_did_open(json& params);
Parsed<DidChangeParams> read_did_change(json& params);
Parsed<DocumentParams> read_document(json& params);
Parsed<DidChangeWatchedFilesParams> read_did_change_watched_files(json& params);
Parsed<CodeActionParams> read_code_action(json& params);

struct InitializeResult {
  PositionEncoding encoding = PositionEncoding::Utf16;
  std::vector<std::string_view> code_action_kinds;
  std::string_view server_name;
  std::string_view server_version;
};

struct TextEdit {
  Range range;
  std::string new_text;
};

struct CodeAction {
  std::string title;
  std::string_view kind;
  std::optional<bool> preferred = std::nullopt;
  // The finding's diagnostic as published, for the actions that fix one.
  std::optional<json> diagnostic = std::nullopt;
  std::string uri;  // the document that the edits change
  std::vector<TextEdit> edits = {};
};

json result_json(std::nullptr_t);
json result_json(const InitializeResult& result);
json result_json(const std::vector<CodeAction>& actions);

// The request that asks the client to tell of changes to files on disk
// that match the patterns.
json watch_files_request(const std::vector<std::string_view>& patterns);

// The notification that clears a document's diagnostics.
json no_diagnostics(std::string_view uri);

}  // namespace tolvar::lsp
