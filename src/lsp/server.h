// The language server's state and its handling of each message: the
// lifecycle, the open documents, the workspace, and the analyses that turn a
// document's text into published diagnostics. It reads and writes no
// stream; the loop in serve.h feeds it message bodies and sends what it
// returns, and calls work() whenever no message is waiting, so a burst of
// queued edits is applied before one analysis.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/document.h"
#include "lsp/protocol.h"
#include "lsp/workspace.h"
#include "rules/diagnostic.h"

namespace tolvar::lsp {

struct ServerOptions {
  // Move into the client's root folder, as tolvar runs there; the fuzzer
  // stays where it is.
  bool follow_client_root = true;
  // The rule reference that diagnostics link to unless the client names one.
  std::string default_docs_url;
};

class Server {
 public:
  explicit Server(ServerOptions options) : options_(std::move(options)) {}

  // Handles one message body, appending the messages to send.
  void handle(std::string_view body, Outbox& out);
  // Whether documents wait for analysis or the workspace for its scan.
  bool has_work() const;
  // Does the next piece of that work.
  void work(Outbox& out);
  // Set once the client sent exit: 0 after shutdown, 1 otherwise.
  std::optional<int> exit_status() const { return exit_status_; }
  bool shut_down() const { return phase_ == Phase::ShutDown; }

 private:
  enum class Phase { Uninitialized, Running, ShutDown };
  // What an analysis of a document should be followed by.
  enum class Pending { None, Publish, PublishIfChanged };
  struct OpenDocument {
    Document document;
    bool skipped = false;  // a file that tolvar leaves out of a run
    Pending pending = Pending::Publish;
    bool uses_workspace = false;  // its last analysis asked for the model classes
    bool too_large = false;       // over the size that tolvar analyses; the user was told
    std::vector<Diagnostic> findings;
  };

  void handle_request(const json& id, std::string_view method, const json& params, Outbox& out);
  std::optional<json> parse_message(std::string_view body, Outbox& out);
  void handle_message(json& message, Outbox& out);
  void handle_notification(std::string_view method, json& params, Outbox& out);
  json initialize(const json& params);
  void did_open(json& params, Outbox& out);
  void did_change(const json& params, Outbox& out);
  void did_save(const json& params);
  void did_close(const json& params, Outbox& out);
  void did_change_watched_files(const json& params);
  json code_action(const json& params, Outbox& out);

  std::string report_path(std::string_view uri) const;
  void analyse(OpenDocument& open, Outbox& out);
  bool fits_analysis(OpenDocument& open, Outbox& out);
  std::vector<Diagnostic> findings_of(OpenDocument& open);
  void out_of_memory(OpenDocument& open, Outbox& out);
  void drop_document(std::string uri, std::string_view why, Outbox& out);
  // After the workspace's records or configuration changed.
  void recheck_documents(bool all);

  ServerOptions options_;
  Phase phase_ = Phase::Uninitialized;
  std::optional<int> exit_status_;
  PositionEncoding encoding_ = PositionEncoding::Utf16;
  bool client_watches_files_ = false;  // it registers file watchers when asked
  std::string docs_url_;
  std::optional<Workspace> workspace_;
  std::map<std::string, OpenDocument, std::less<>> documents_;
};

}  // namespace tolvar::lsp
