// The language server's state and its handling of each message: the
// lifecycle, the open documents, the workspace, and the analyses that turn a
// document's text into published diagnostics. It reads and writes no
// stream; the loop in serve.h feeds it message bodies and sends what it
// returns, and calls work() whenever no message is waiting, so a burst of
// queued edits is applied before one analysis.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/diagnostics.h"
#include "lsp/document.h"
#include "lsp/messages.h"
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
  // Whether a document awaits an analysis, and what should follow it: a
  // publication of its diagnostics, or one only when they differ from those
  // that the client was last sent (an edit that moves no finding sends
  // nothing).
  enum class AnalysisDue { None, ThenPublish, ThenPublishIfChanged };
  struct OpenDocument {
    explicit OpenDocument(std::string_view docs_base) : texts(docs_base) {}
    Document document;
    bool skipped = false;  // a file that tolvar leaves out of a run
    AnalysisDue analysis_due = AnalysisDue::ThenPublish;
    bool uses_workspace = false;  // its last analysis took notes for the project stage
    bool too_large = false;       // over the size that tolvar analyses; the user was told
    // The findings last published, and their ranges in the text.
    std::vector<Diagnostic> findings;
    std::vector<Range> ranges;
    DiagnosticTexts texts;
  };

  // When the server takes a method: initialize before all else, exit in
  // any phase, the rest while it runs.
  enum class Accepts { BeforeInitialize, WhileRunning, Always };
  template <typename Handler>
  struct Route {
    std::string_view method;
    Accepts accepts;
    Handler handle;
  };
  using RequestRoute = Route<void (Server::*)(const json& id, json& params, Outbox& out)>;
  using NotificationRoute = Route<void (Server::*)(json& params, Outbox& out)>;
  // The methods that the server knows, each read into its params' record
  // and handed to the member below that takes that record.
  static const std::array<RequestRoute, 3> REQUESTS;
  static const std::array<NotificationRoute, 7> NOTIFICATIONS;

  std::optional<json> parse_message(std::string_view body, Outbox& out);
  void handle_message(json& message, Outbox& out);
  void handle_request(const json& id, std::string_view method, json& params, Outbox& out);
  void handle_notification(std::string_view method, json& params, Outbox& out);
  bool takes(Accepts accepts) const;
  // Reads the params with `read` and answers with what `handler` gives.
  template <auto read, auto handler>
  void answer(const json& id, json& params, Outbox& out);
  // Reads the params with `read` and hands them to `handler`.
  template <auto read, auto handler>
  void take(json& params, Outbox& out);

  InitializeResult initialize(const InitializeParams& params);
  void initialized(const NoParams& params, Outbox& out);
  std::nullptr_t shutdown(const NoParams& params);
  void exit(const NoParams& params);
  void did_open(DidOpenParams params, Outbox& out);
  void did_change(const DidChangeParams& params, Outbox& out);
  void did_save(const DidSaveParams& params);
  void did_close(const DidCloseParams& params, Outbox& out);
  void did_change_watched_files(const DidChangeWatchedFilesParams& params);
  std::vector<CodeAction> code_action(const CodeActionParams& params, Outbox& out);

  std::string report_path(std::string_view uri) const;
  void analyse(OpenDocument& open, Outbox& out);
  bool fits_analysis(OpenDocument& open, Outbox& out);
  std::vector<Diagnostic> findings_of(OpenDocument& open);
  void publish(OpenDocument& open, std::vector<Diagnostic> findings, Outbox& out);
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
