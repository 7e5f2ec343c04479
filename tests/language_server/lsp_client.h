// Drives a real tolvar-lsp over pipes: framed messages out, framed messages
// in (with a deadline, so a silent server fails the test instead of hanging
// it), and the exit status at the end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tolvar::testing {

using nlohmann::json;

class LspClient {
 public:
  // Starts the server in `cwd` with extra "NAME=value" environment entries,
  // and with its address space limited to `address_space` bytes when set.
  explicit LspClient(const std::string& cwd = ".", const std::vector<std::string>& environment = {},
                     std::optional<std::uint64_t> address_space = std::nullopt);
  ~LspClient();
  LspClient(const LspClient&) = delete;
  LspClient& operator=(const LspClient&) = delete;

  void send(const json& message);
  void send_raw(const std::string& bytes);
  void request(int id, const std::string& method, json params);
  void notify(const std::string& method, json params);
  // The next message, or nothing after the deadline or at the end of output.
  std::optional<json> receive(std::chrono::milliseconds deadline = std::chrono::seconds(30));
  // Messages until one matches; the others are kept in `skipped`.
  std::optional<json> receive_until(const std::function<bool(const json&)>& wanted,
                                    std::vector<json>* skipped = nullptr);
  // The answer to request `id`; the messages before it go to `skipped`.
  std::optional<json> answer(int id, std::vector<json>* skipped = nullptr);
  // The next diagnostics published for `uri`.
  std::optional<json> diagnostics_for(const std::string& uri);
  // Asks for no code actions of `uri` as request `id`, which the server
  // answers once it has analysed the document's edits; the messages that
  // came before the answer, or nothing without one.
  std::optional<std::vector<json>> settle(const std::string& uri, int id);

  // initialize (with the root folder and options) and initialized.
  json initialize(const std::string& root_uri, json capabilities = json::object(),
                  json options = nullptr);
  void open(const std::string& uri, const std::string& text, int version = 1);
  // Closes the input and waits for the exit status.
  int finish();

 private:
  pid_t pid_ = -1;
  int to_server_ = -1;
  int from_server_ = -1;
  std::string buffer_;
};

std::string file_uri(const std::string& absolute_path);

// A protocol range from line and character pairs.
json range_json(int start_line, int start_character, int end_line, int end_character);

}  // namespace tolvar::testing
