// The language server's latency on a large file: a one-character edit in a
// file of 10,000 lines, timed from sending the change to the moment a real
// tolvar-lsp over pipes has analysed it and published what changed (it
// answers a code action request sent after the change only then), as a ratio
// to one full parse of the file with the same tree-sitter build. Four kinds
// of edit are timed apart: inside a function body, in a class header, in
// the names of a from-import (the file's import records change) and in a
// comment.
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
  std::string text = "import os\nimport sys\nfrom collections import OrderedDict\n\n";
  for (int i = 0; text.size() < 400000 && std::count(text.begin(), text.end(), '\n') < 10000; ++i) {
    const std::string n = std::to_string(i);
    text += "class Widget" + n + ":\n    \"\"\"A widget.\"\"\"\n\n    # Part " + n +
            " of the widgets.\n";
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

// Reads messages until one for which `wanted` holds.
template <typename Wanted>
json await_message(tolvar::lsp::MessageReader& reader, Wanted wanted) {
  std::string body;
  std::string error;
  while (reader.next(body, error) == tolvar::lsp::ReadResult::Message) {
    json message = json::parse(body);
    if (wanted(message)) return message;
  }
  std::fprintf(stderr, "tolvar_lsp_latency: the server stopped: %s\n", error.c_str());
  std::exit(1);
}

// The count of the diagnostics of `version`, once they arrive.
std::size_t await_diagnostics(tolvar::lsp::MessageReader& reader, int version) {
  return await_message(reader,
                       [&](const json& message) {
                         return message.value("method", "") == "textDocument/publishDiagnostics" &&
                                message["params"].value("version", -1) == version;
                       })["params"]["diagnostics"]
      .size();
}

void await_answer(tolvar::lsp::MessageReader& reader, int id) {
  await_message(reader, [&](const json& message) {
    return message.value("id", -1) == id && !message.contains("method");
  });
}

// Where to edit: `into` bytes into the first `needle` from `from`.
std::size_t inside(const std::string& text, const char* needle, std::size_t from,
                   std::size_t into) {
  const std::size_t found = text.find(needle, from);
  return found == std::string::npos ? found : found + into;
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

  struct EditKind {
    const char* name;
    std::size_t offset;
    std::vector<double> latencies;
  };
  const std::size_t middle = text.size() / 2;
  std::vector<EditKind> kinds = {
      {"function body", inside(text, "value_", middle, 0), {}},
      {"class header", inside(text, "class Widget", middle, 8), {}},
      {"import line", inside(text, "OrderedDict", 0, 4), {}},
      {"comment", inside(text, "# Part", middle, 3), {}},
  };
  // A file without one of the texts skips that kind.
  std::erase_if(kinds, [](const EditKind& kind) { return kind.offset == std::string::npos; });
  int version = 0;
  for (EditKind& kind : kinds) {
    // Types and deletes one letter, inside a name or a word.
    const auto line = static_cast<int>(std::count(text.begin(), text.begin() + kind.offset, '\n'));
    const std::size_t line_start = text.rfind('\n', kind.offset);
    const auto character = static_cast<int>(
        line_start == std::string::npos ? kind.offset : kind.offset - line_start - 1);
    for (int edit = 1; edit <= EDITS; ++edit) {
      const bool insert = edit % 2 == 1;
      const json range = {{"start", {{"line", line}, {"character", character}}},
                          {"end", {{"line", line}, {"character", character + (insert ? 0 : 1)}}}};
      const auto begin = Clock::now();
      ++version;
      send({{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params",
             {{"textDocument", {{"uri", uri}, {"version", version}}},
              {"contentChanges", {{{"range", range}, {"text", insert ? "z" : ""}}}}}}});
      // Asks for no actions: answered once the edit is analysed and published.
      send({{"jsonrpc", "2.0"},
            {"id", 100 + version},
            {"method", "textDocument/codeAction"},
            {"params",
             {{"textDocument", {{"uri", uri}}},
              {"range", range},
              {"context", {{"diagnostics", json::array()}, {"only", json::array()}}}}}});
      await_answer(reader, 100 + version);
      kind.latencies.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
  }
  send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
  send({{"jsonrpc", "2.0"}, {"method", "exit"}});
  ::close(server.to);
  int status = 0;
  ::waitpid(server.pid, &status, 0);

  const double parse = full_parse_ms(text);
  std::printf("file: %td lines, %zu bytes, %zu findings\n",
              std::count(text.begin(), text.end(), '\n'), text.size(), findings);
  std::printf("full parse: %.2f ms (median of %d)\n", parse, PARSES);
  for (const EditKind& kind : kinds) {
    const double latency = median(kind.latencies);
    std::printf("%-14s edit to diagnostics: %6.2f ms (median of %d), ratio %.3f\n", kind.name,
                latency, EDITS, latency / parse);
  }
  return 0;
}
