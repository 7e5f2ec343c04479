// libFuzzer target: bytes as a client's messages to the language server.
// The server is initialized first (the first byte picks the position
// encoding), then the rest, split at form feeds (never raw inside JSON), is
// handed over message by message, with the work between messages done as
// the loop does it. Every message the server sends must be JSON-RPC 2.0
// whose text parses, and every published range must be ordered.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/server.h"

namespace {

using tolvar::lsp::json;

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

bool ordered(const json& range) {
  const json& start = range.at("start");
  const json& end = range.at("end");
  return start.at("line") < end.at("line") ||
         (start.at("line") == end.at("line") && start.at("character") <= end.at("character"));
}

void check_sent(tolvar::lsp::Outbox& sent) {
  for (const std::string& text : sent) {
    const json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || parsed.value("jsonrpc", "") != "2.0") broken("JSON-RPC 2.0");
    if (parsed.value("method", "") != "textDocument/publishDiagnostics") continue;
    for (const json& diagnostic : parsed.at("params").at("diagnostics")) {
      if (!ordered(diagnostic.at("range"))) broken("ordered range");
    }
  }
  sent.clear();
}

void deliver(tolvar::lsp::Server& server, std::string_view body, tolvar::lsp::Outbox& sent) {
  server.handle(body, sent);
  check_sent(sent);
  for (int rounds = 0; server.has_work() && rounds < 64; ++rounds) {
    server.work(sent);
    check_sent(sent);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool utf8 = (input.front() & 1) != 0;
  input.remove_prefix(1);

  tolvar::lsp::Server server({.follow_client_root = false, .default_docs_url = "file:///r.md"});
  tolvar::lsp::Outbox sent;
  const json encodings = utf8 ? json::array({"utf-8"}) : json::array({"utf-16"});
  const json initialize = {
      {"jsonrpc", "2.0"},
      {"id", 0},
      {"method", "initialize"},
      {"params", {{"capabilities", {{"general", {{"positionEncodings", encodings}}}}}}}};
  deliver(server, initialize.dump(), sent);
  while (!input.empty() && !server.exit_status()) {
    const std::size_t feed = input.find('\f');
    deliver(server, input.substr(0, feed), sent);
    input.remove_prefix(feed == std::string_view::npos ? input.size() : feed + 1);
  }
  return 0;
}
