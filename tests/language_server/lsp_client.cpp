/*
 * Starts the server as a child process with pipes on its standard input and output, and speaks the
 * protocol's framing over them. Outgoing calls all end in one raw write; incoming bytes gather in
 * a buffer that the lowest receive call cuts into messages, and the searches for an answer or a
 * diagnostic loop over that call. Messages are taken strictly in order, so a search uses up what
 * it passes. A usual session runs the handshake first and ends by closing the input and reaping
 * the child.
 */
#include "language_server/lsp_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "lsp/uri.h"

extern char** environ;

namespace tolvar::testing {

LspClient::LspClient(const std::string& cwd, const std::vector<std::string>& environment,
                     std::optional<std::uint64_t> address_space) {
  int in[2];
  int out[2];
  // Close-on-exec keeps the parent's ends out of the child; if the server held a copy of its own
  // input's write end, it would never see end of input. The duplicates made below do not carry the
  // flag.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> env_storage;
  for (char** entry = environ; *entry != nullptr; ++entry) env_storage.emplace_back(*entry);
  env_storage.insert(env_storage.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  // Pointers are taken only after `env_storage` is complete, since growing the vector could move
  // its strings and leave them dangling.
  for (std::string& entry : env_storage) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // prlimit (util-linux) sets the limit in the child alone.
  std::vector<std::string> command = {TOLVAR_LSP_BINARY};
  if (address_space) {
    command.insert(command.begin(),
                   {"/usr/bin/prlimit", "--as=" + std::to_string(*address_space), "--"});
  }
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // With a limit, `argv[0]` is prlimit, which replaces itself with the server, so `pid_` is the
  // server's in both cases.
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  to_server_ = in[1];
  from_server_ = out[0];
  if (spawned != 0) throw std::runtime_error("cannot start tolvar-lsp");
  ::signal(SIGPIPE, SIG_IGN);
}

// Kills a server that a test left running, for instance after a failed assertion, so that the wait
// in `finish` does not hang on it.
LspClient::~LspClient() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    finish();
  }
  if (from_server_ >= 0) ::close(from_server_);
}

// Loops because a pipe may take only part of the bytes. A failed write is dropped quietly; with
// SIGPIPE ignored, a dead server shows up as a missing answer rather than ending the test program.
void LspClient::send_raw(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(to_server_, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

void LspClient::send(const json& message) {
  const std::string body = message.dump();
  send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

void LspClient::request(int id, const std::string& method, json params) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void LspClient::notify(const std::string& method, json params) {
  send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

std::optional<json> LspClient::receive(std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const std::size_t end = buffer_.find("\r\n\r\n");
    if (end != std::string::npos) {
      // For `Content-Length: 5` the colon is at 14 and the header ends at 17, so the message is
      // complete at 17 + 4 + 5 = 26 bytes. `stoul` stops at the first non-digit, and the length
      // must be the first header.
      const std::size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1, end));
      if (buffer_.size() >= end + 4 + length) {
        json message = json::parse(buffer_.substr(end + 4, length));
        buffer_.erase(0, end + 4 + length);
        return message;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd input{from_server_, POLLIN, 0};
    // The time left is worked out anew on each turn, so many small reads cannot stretch the
    // deadline.
    if (left.count() <= 0 || ::poll(&input, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    char chunk[65536];
    const ssize_t got = ::read(from_server_, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

std::optional<json> LspClient::receive_until(const std::function<bool(const json&)>& wanted,
                                             std::vector<json>* skipped) {
  while (auto message = receive()) {
    if (wanted(*message)) return message;
    if (skipped != nullptr) skipped->push_back(std::move(*message));
  }
  return std::nullopt;
}

std::optional<json> LspClient::answer(int id, std::vector<json>* skipped) {
  return receive_until(
      [&](const json& message) {
        // A request from the server may carry the same number as ours, so a message with a
        // `method` is not taken as the answer.
        return message.contains("id") && message["id"] == id && !message.contains("method");
      },
      skipped);
}

std::optional<json> LspClient::diagnostics_for(const std::string& uri) {
  return receive_until([&](const json& message) {
    return message.value("method", "") == "textDocument/publishDiagnostics" &&
           message["params"]["uri"] == uri;
  });
}

std::optional<std::vector<json>> LspClient::settle(const std::string& uri, int id) {
  request(id, "textDocument/codeAction",
          {{"textDocument", {{"uri", uri}}},
           {"range", range_json(0, 0, 0, 0)},
           {"context", {{"diagnostics", json::array()}, {"only", json::array()}}}});
  std::vector<json> before;
  const auto answered = answer(id, &before);
  if (!answered) return std::nullopt;
  return before;
}

// Uses up request id 1, so later requests take other ids.
json LspClient::initialize(const std::string& root_uri, json capabilities, json options) {
  json params = {{"processId", nullptr},
                 {"rootUri", root_uri.empty() ? json(nullptr) : json(root_uri)},
                 {"capabilities", std::move(capabilities)}};
  if (!options.is_null()) params["initializationOptions"] = std::move(options);
  request(1, "initialize", std::move(params));
  auto result = answer(1);
  notify("initialized", json::object());
  return result ? *result : json(nullptr);
}

void LspClient::open(const std::string& uri, const std::string& text, int version) {
  notify("textDocument/didOpen",
         {{"textDocument",
           {{"uri", uri}, {"languageId", "python"}, {"version", version}, {"text", text}}}});
}

// Signals become 128 plus their number, so a killed server gives 137. The wait has no deadline. A
// second call finds no child and returns 0.
int LspClient::finish() {
  if (to_server_ >= 0) ::close(to_server_);
  to_server_ = -1;
  int status = 0;
  if (pid_ > 0) ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string file_uri(const std::string& absolute_path) { return lsp::uri_from_path(absolute_path); }

json range_json(int start_line, int start_character, int end_line, int end_character) {
  return {{"start", {{"line", start_line}, {"character", start_character}}},
          {"end", {{"line", end_line}, {"character", end_character}}}};
}

}  // namespace tolvar::testing
