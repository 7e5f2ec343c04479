// libFuzzer target: bytes as a client's messages to the language server.
// The server is initialized first (the first byte picks the position
// encoding), then the rest, split at form feeds (never raw inside JSON), is
// handed over message by message, with the work between messages done as
// the loop does it. Every message the server sends must be JSON-RPC 2.0
// whose text parses, and every published range must be ordered.
// A first byte with bit 1 set asks for edits instead: the rest, split at
// form feeds, is a document's text and then edits (two bytes of position as
// a share of the text, one of bytes removed, then the text inserted); after
// each (eight at most), the analysis that reuses what the last one kept must give the
// diagnostics of a whole analysis of the same tree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/diagnostics.h"
#include "lsp/document_analysis.h"
#include "lsp/server.h"
#include "source/text.h"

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

std::size_t character_start(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// One piece of the input as an edit of `text`.
tolvar::lsp::ContentChange edit_of(std::string_view piece, std::string_view text) {
  using tolvar::lsp::PositionEncoding;
  std::size_t share = 0;
  for (std::size_t at = 0; at < 2 && at < piece.size(); ++at) {
    share = share * 256 + static_cast<unsigned char>(piece[at]);
  }
  const std::size_t removed = piece.size() > 2 ? static_cast<unsigned char>(piece[2]) % 64 : 0;
  const std::size_t start = character_start(text, share * text.size() / 65536);
  const std::size_t end = character_start(text, std::min(text.size(), start + removed));
  std::string inserted(piece.size() > 3 ? piece.substr(3) : std::string_view());
  if (!tolvar::is_valid_utf8(inserted)) inserted = "?";
  const tolvar::LineIndex lines(text, tolvar::LineBreaks::Any);
  return {tolvar::lsp::Range{position_of(lines, start, PositionEncoding::Utf8),
                             position_of(lines, end, PositionEncoding::Utf8)},
          inserted};
}

constexpr int MAX_EDITS = 8;

std::string whole_diagnostics(const tolvar::lsp::Document& document) {
  tolvar::Project project({.config = {}, .enabled = tolvar::every_rule(), .import_roots = {}});
  const auto analysis = project.analyse_document(document.file, root_node(*document.tree));
  return publish_diagnostics(document, analysis.findings, tolvar::lsp::PositionEncoding::Utf8, "");
}

void check_edits(std::string_view input) {
  const std::size_t feed = input.find('\f');
  tolvar::lsp::Document document;
  document.uri = "file:///w/module.py";
  document.file = tolvar::SourceFile{"module.py", std::string(input.substr(0, feed))};
  if (!tolvar::is_valid_utf8(document.file.text)) return;
  input.remove_prefix(feed == std::string_view::npos ? input.size() : feed + 1);
  tolvar::Project project({.config = {}, .enabled = tolvar::every_rule(), .import_roots = {}});
  tolvar::lsp::DiagnosticTexts texts("");  // kept from one edit to the next, as the server's
  // Each edit costs a parse or two of a text that is mostly syntax errors
  // (slow to recover from under the fuzzer's instrumentation), so a few
  // edits an input keep every input well inside the time limit.
  for (int edits = 0; !input.empty() && edits < MAX_EDITS; ++edits) {
    const std::size_t next = input.find('\f');
    const auto change = edit_of(input.substr(0, next), document.file.text);
    input.remove_prefix(next == std::string_view::npos ? input.size() : next + 1);
    if (apply_change(document, change, tolvar::lsp::PositionEncoding::Utf8)) broken("edit applies");
    if (!update_tree(document)) return;
    const auto analysis = analyse_document(project, document);
    const auto ranges =
        ranges_of(document.file.text, analysis.findings, tolvar::lsp::PositionEncoding::Utf8);
    if (publish_diagnostics(document, analysis.findings, ranges, texts) !=
        whole_diagnostics(document)) {
      broken("the diagnostics after an edit are those of a whole analysis");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool utf8 = (input.front() & 1) != 0;
  const bool edits = (input.front() & 2) != 0;
  input.remove_prefix(1);
  if (edits) {
    check_edits(input);
    return 0;
  }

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
