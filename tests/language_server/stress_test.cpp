// tolvar-lsp under stress (the slow tests): many findings in one document,
// a document over tolvar's size limit, and one that takes more memory than
// the server may have. Each costs at most that document, never the server.
#include <gtest/gtest.h>

#include <chrono>

#include "language_server/lsp_client.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

using std::chrono::steady_clock;

// One finding a line: every assignment after the function is out of order.
std::string one_finding_a_line(std::size_t lines) {
  std::string text = "def f():\n    return 1\n";
  text.reserve(text.size() + lines * 6);
  for (std::size_t line = 0; line < lines; ++line) text += "x = 1\n";
  return text;
}

bool is_publication(const json& message) {
  return message.value("method", "") == "textDocument/publishDiagnostics";
}

// Publishing is linear in the findings: 174,000 findings on as many lines,
// or 100,000 on one line (whose columns were counted from the line's start
// for each finding, and its end once per finding). The command line takes
// about a second on each; the bound is generous (bench/lsp_findings
// measures the growth).
TEST(LanguageServerStress, ManyFindingsArePublishedInTime) {
  std::string one_line = "def f():\n    return 1\n";
  for (int statement = 0; statement < 100000; ++statement) one_line += "x = 1; ";
  for (const auto& [text, count] :
       {std::pair{one_finding_a_line(174000), 174000U}, std::pair{one_line + "\n", 100000U}}) {
    TempDir dir;
    const std::string uri = file_uri(dir.path() + "/many.py");
    LspClient client(dir.path());
    client.initialize(file_uri(dir.path()));
    const auto started = steady_clock::now();
    client.open(uri, text);
    const auto published = client.receive_until(is_publication);
    ASSERT_TRUE(published);
    EXPECT_LT(steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(published->at("params").at("diagnostics").size(), count);
    client.request(2, "shutdown", nullptr);
    EXPECT_TRUE(client.answer(2));
  }
}

// tolvar refuses a file over 128 MiB with "file too large to analyse"; the
// server says the same of such a document, once, and publishes no findings.
TEST(LanguageServerStress, DocumentTooLargeToAnalyseIsTold) {
  TempDir dir;
  const std::string uri = file_uri(dir.path() + "/big.py");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  std::string text = "assert x\n";
  text.resize((std::size_t{128} << 20) + 1, '#');
  client.open(uri, text);
  std::vector<json> before;
  const auto published = client.receive_until(
      [](const json& message) {
        return message.value("method", "") == "textDocument/publishDiagnostics";
      },
      &before);
  ASSERT_TRUE(published);
  EXPECT_TRUE(published->at("params").at("diagnostics").empty());
  ASSERT_EQ(before.size(), 1U);
  EXPECT_EQ(before[0].value("method", ""), "window/showMessage");
  EXPECT_EQ(before[0]["params"]["type"], 2);
  EXPECT_EQ(before[0]["params"]["message"],
            "tolvar-lsp: cannot analyse " + uri + ": file too large to analyse (134217729 bytes)");
  // An edit that keeps it too large is not told again, and its findings
  // stay none, so nothing is published.
  client.notify("textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}},
                 {"contentChanges", {{{"range", range_json(0, 0, 0, 0)}, {"text", "#"}}}}});
  const auto after_edit = client.settle(uri, 2);
  ASSERT_TRUE(after_edit);
  EXPECT_EQ(*after_edit, std::vector<json>());
}

// Memory that runs out while a document is parsed or analysed costs that
// document: the user is told, its diagnostics are cleared, and the server
// goes on with the next one. (Address sanitizer needs more address space
// than any such limit leaves.)
TEST(LanguageServerStress, RunningOutOfMemoryCostsTheDocument) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under an address space limit";
#endif
  TempDir dir;
  const std::string big = file_uri(dir.path() + "/big.py");
  const std::string small = file_uri(dir.path() + "/small.py");
  LspClient client(dir.path(), {}, std::uint64_t{400} << 20);
  client.initialize(file_uri(dir.path()));
  client.open(big, one_finding_a_line(1000000));
  std::vector<json> before;
  const auto cleared = client.receive_until(is_publication, &before);
  ASSERT_TRUE(cleared);
  EXPECT_TRUE(cleared->at("params").at("diagnostics").empty());
  ASSERT_EQ(before.size(), 1U);
  EXPECT_EQ(before[0].value("method", ""), "window/showMessage");
  EXPECT_EQ(before[0]["params"]["type"], 1);
  EXPECT_EQ(before[0]["params"]["message"], "tolvar-lsp: out of memory while analysing " + big +
                                                "; its diagnostics are cleared until it changes");
  client.open(small, "assert x\n");
  const auto published = client.diagnostics_for(small);
  ASSERT_TRUE(published);
  EXPECT_EQ(published->at("params").at("diagnostics").size(), 1U);
  client.request(2, "shutdown", nullptr);
  EXPECT_TRUE(client.answer(2));
  client.notify("exit", nullptr);
  EXPECT_EQ(client.finish(), 0);
}

}  // namespace
}  // namespace tolvar::testing
