// The language server's latency on a large file: a one-character edit in a
// file of 10,000 lines, timed from sending the change to receiving the
// diagnostics of that version from a real tolvar-lsp over pipes, as a ratio
// to one full parse of the file with the same tree-sitter build.
// Usage: tolvar_lsp_latency TOLVAR_LSP [FILE]   (default: a generated file)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/framing.h"
#include "source/file_io.h"
#include "source/syntax_tree.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int EDITS = 41;
constexpr int PARSES = 21;

// 10,000 lines of ordinary code: classes, methods, imports, calls, strings,
// and a finding every few functions.
std::string generated_file() {
  std::string text = "import os\nimport sys\n\n";
  for (int i = 0; text.size() < 400000 && std::count(text.begin(), text.end(), '\n') < 10000; ++i) {
    const std::string n = std::to_string(i);
    text += "class Widget" + n + ":\n    \"\"\"A widget.\"\"\"\n\n";
    text += "    def __init__(self, value_" + n + "):\n        self.value = value_" + n + "\n\n";
    text += "    def compute(self, items):\n        total = 0\n        for item in items:\n";
    text += "            if item.ready and item.size > " + n + ":\n";
    text += "                total += item.size * 2\n        return total\n\n";
    text += "    def describe(self):\n        return f\"widget {self.value} of " + n + "\"\n\n";
    if (i % 4 == 0) text += "    def check(self):\n        assert self.value\n\n";
    text += "\n";
  }
  return text;
}

struct Server {
  pid_t pid = -1;
  int to = -1;
  int from = -1;
};

Server start(const char* program) {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char* argv[] = {const_cast<char*>(program), nullptr};
  Server server;
  if (posix_spawn(&server.pid, program, &actions, nullptr, argv, environ) != 0) std::exit(1);
  ::close(in[0]);
  ::close(out[1]);
  server.to = in[1];
  server.from = out[0];
  return server;
}

// Reads messages until the diagnostics of `version` arrive; their count.
std::size_t await_diagnostics(tolvar::lsp::MessageReader& reader, int version) {
  std::string body;
  std::string error;
  while (reader.next(body, error) == tolvar::lsp::ReadResult::Message) {
    const json message = json::parse(body);
    if (message.value("method", "") == "textDocument/publishDiagnostics" &&
        message["params"].value("version", -1) == version) {
      return message["params"]["diagnostics"].size();
    }
  }
  std::fprintf(stderr, "tolvar_lsp_latency: the server stopped: %s\n", error.c_str());
  std::exit(1);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double full_parse_ms(const std::string& text) {
  std::vector<double> times;
  for (int i = 0; i < PARSES; ++i) {
    const auto begin = Clock::now();
    const auto tree = tolvar::parse_source(text);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    if (!tree) std::exit(1);
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tolvar_lsp_latency TOLVAR_LSP [FILE]\n");
    return 2;
  }
  const std::string text =
      argc > 2 ? tolvar::read_whole_file(argv[2], tolvar::MAX_SOURCE_SIZE).bytes : generated_file();
  const Server server = start(argv[1]);
  tolvar::lsp::MessageReader reader(server.from);
  auto send = [&](const json& message) { tolvar::lsp::write_message(server.to, message.dump()); };
  const std::string uri = "file:///nonexistent/bench/big.py";
  send({{"jsonrpc", "2.0"},
        {"id", 1},
        {"method", "initialize"},
        {"params", {{"rootUri", nullptr}, {"capabilities", json::object()}}}});
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params", {{"textDocument", {{"uri", uri}, {"version", 0}, {"text", text}}}}}});
  const std::size_t findings = await_diagnostics(reader, 0);

  // Types and deletes one letter in the middle of the file, inside a name.
  const std::size_t middle = text.find("value_", text.size() / 2);
  const auto line = static_cast<int>(std::count(text.begin(), text.begin() + middle, '\n'));
  const auto character = static_cast<int>(middle - text.rfind('\n', middle) - 1);
  std::vector<double> latencies;
  for (int version = 1; version <= EDITS; ++version) {
    const bool insert = version % 2 == 1;
    const json range = {{"start", {{"line", line}, {"character", character}}},
                        {"end", {{"line", line}, {"character", character + (insert ? 0 : 1)}}}};
    const auto begin = Clock::now();
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/didChange"},
          {"params",
           {{"textDocument", {{"uri", uri}, {"version", version}}},
            {"contentChanges", {{{"range", range}, {"text", insert ? "z" : ""}}}}}}});
    await_diagnostics(reader, version);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
  }
  send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
  send({{"jsonrpc", "2.0"}, {"method", "exit"}});
  ::close(server.to);
  int status = 0;
  ::waitpid(server.pid, &status, 0);

  const double parse = full_parse_ms(text);
  const double latency = median(latencies);
  std::printf("file: %td lines, %zu bytes, %zu findings\n",
              std::count(text.begin(), text.end(), '\n'), text.size(), findings);
  std::printf("edit to diagnostics: %.2f ms (median of %d)\n", latency, EDITS);
  std::printf("full parse:          %.2f ms (median of %d)\n", parse, PARSES);
  std::printf("ratio:               %.2f\n", latency / parse);
  return 0;
}
