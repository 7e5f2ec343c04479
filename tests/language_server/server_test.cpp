// tolvar-lsp end to end: the real program over pipes, its diagnostics held
// against what `tolvar --json` reports in the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "language_server/lsp_client.h"
#include "lsp/positions.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// One finding as both programs can state it: path, line, byte column, code, message.
using Finding = std::tuple<std::string, int, int, std::string, std::string>;

std::vector<Finding> command_line_findings(const std::string& root, const RunOptions& base = {}) {
  RunOptions options = base;
  options.cwd = root;
  const RunResult run = run_tolvar({"--json"}, options);
  std::vector<Finding> findings;
  for (const json& item : json::parse(run.out)) {
    findings.emplace_back(item["path"], item["line"], item["column"], item["code"],
                          item["message"]);
  }
  return findings;
}

// The diagnostics of a document as findings; positions are converted from the
// encoding to tolvar's 1-based line and byte column.
std::vector<Finding> lsp_findings(const json& published, const std::string& path,
                                  const std::string& text, lsp::PositionEncoding encoding) {
  const LineIndex lines(text, LineBreaks::Any);
  std::vector<Finding> findings;
  for (const json& diagnostic : published["params"]["diagnostics"]) {
    const lsp::Position start{diagnostic["range"]["start"]["line"],
                              diagnostic["range"]["start"]["character"]};
    const std::size_t offset = *lsp::byte_offset(lines, start, encoding);
    const std::size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const int column =
        static_cast<int>(offset -
                         (line_start == std::string::npos || offset == 0 ? 0 : line_start + 1)) +
        1;
    const std::string message = diagnostic["message"];
    EXPECT_EQ(diagnostic["source"], "tolvar");
    findings.emplace_back(path, static_cast<int>(start.line) + 1, column, diagnostic["code"],
                          message.substr(0, message.find('\n')));
  }
  return findings;
}

json utf8_capabilities() { return {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}; }

std::vector<std::string> python_files(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".py") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(LanguageServer, GoldenTreeMatchesTheCommandLine) {
  const std::string root = std::string(TOLVAR_FIXTURES) + "/golden";
  for (const bool utf8 : {false, true}) {
    LspClient client(root);
    const json result =
        client.initialize(file_uri(root), utf8 ? utf8_capabilities() : json::object());
    ASSERT_EQ(result["result"]["capabilities"]["positionEncoding"], utf8 ? "utf-8" : "utf-16");
    std::vector<Finding> seen;
    for (const std::string& file : python_files(root)) {
      const std::string text = read_file(file);
      client.open(file_uri(file), text);
      const auto published = client.diagnostics_for(file_uri(file));
      ASSERT_TRUE(published) << file;
      const std::string path = "." + file.substr(root.size());
      const auto found =
          lsp_findings(*published, path, text,
                       utf8 ? lsp::PositionEncoding::Utf8 : lsp::PositionEncoding::Utf16);
      seen.insert(seen.end(), found.begin(), found.end());
    }
    std::sort(seen.begin(), seen.end());
    auto expected = command_line_findings(root);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(client.finish(), 1);  // the input ended without shutdown
  }
}

// The rule's link follows docsUrl; an empty one (or an installation whose
// place is unknown) gives no link rather than one that leads nowhere.
TEST(LanguageServer, DiagnosticsCarryTheRuleAndItsLink) {
  struct Case {
    std::string docs_url;
    std::string description;
  };
  const Case cases[] = {
      {"https://example.org/rules.html",
       R"("codeDescription": {"href": "https://example.org/rules.html#tol-010-assert-in-production"},)"},
      {"", ""},
  };
  for (const Case& test : cases) {
    TempDir dir;
    dir.write("app.py", "def check(value):\n    assert value\n");
    LspClient client(dir.path());
    client.initialize(file_uri(dir.path()), json::object(), {{"docsUrl", test.docs_url}});
    client.open(file_uri(dir.path() + "/app.py"), read_file(dir.path() + "/app.py"));
    const auto published = client.diagnostics_for(file_uri(dir.path() + "/app.py"));
    ASSERT_TRUE(published);
    EXPECT_EQ(published->at("params").at("diagnostics"), json::parse(R"([{
      "range": {"start": {"line": 1, "character": 4}, "end": {"line": 1, "character": 16}},
      "severity": 1, "code": "TOL-010", "source": "tolvar", )" + test.description +
                                                                     R"(
      "message": "assert is used outside test code\nRaise an explicit exception instead of assert in non-test code."
    }])"))
        << test.docs_url;
  }
}

// Edits in UTF-16 units and in bytes, after characters outside the Basic
// Multilingual Plane: the document and its findings follow each edit.
TEST(LanguageServer, IncrementalEditsAfterCharactersOutsideTheBmp) {
  struct Case {
    bool utf8;
    std::uint32_t assert_column;  // where `assert` starts on line 0, in the encoding
  };
  for (const Case& test : {Case{false, 18}, Case{true, 21}}) {
    TempDir dir;
    const std::string uri = file_uri(dir.path() + "/app.py");
    LspClient client(dir.path());
    client.initialize(file_uri(dir.path()), test.utf8 ? utf8_capabilities() : json::object());
    client.open(uri, "x = 1\n");
    ASSERT_TRUE(client.diagnostics_for(uri));
    auto change = [&](int version, json range, const std::string& text) {
      client.notify("textDocument/didChange",
                    {{"textDocument", {{"uri", uri}, {"version", version}}},
                     {"contentChanges", {{{"range", range}, {"text", text}}}}});
    };
    auto at = [](std::uint32_t line, std::uint32_t character) {
      return json{{"line", line}, {"character", character}};
    };
    change(2, {{"start", at(0, 5)}, {"end", at(0, 5)}}, "; s = \"é😀\"; assert s");
    // Replaces the `s` after `assert ` and appends a line, in one change each.
    change(3, {{"start", at(0, test.assert_column + 7)}, {"end", at(0, test.assert_column + 8)}},
           "(s)");
    change(4, {{"start", at(1, 0)}, {"end", at(1, 0)}}, "def f(): \n    assert 1\n");
    const std::string expected_text = "x = 1; s = \"é😀\"; assert (s)\ndef f(): \n    assert 1\n";
    auto published = client.diagnostics_for(uri);
    while (published && published->at("params").value("version", 0) != 4) {
      published = client.diagnostics_for(uri);
    }
    ASSERT_TRUE(published);
    const auto& diagnostics = published->at("params").at("diagnostics");
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(diagnostics[0]["range"]["start"], at(0, test.assert_column));
    dir.write("app.py", expected_text);
    EXPECT_EQ(lsp_findings(*published, "./app.py", expected_text,
                           test.utf8 ? lsp::PositionEncoding::Utf8 : lsp::PositionEncoding::Utf16),
              command_line_findings(dir.path()));
  }
}

// An edit is published only when the client would show something else:
// other findings, or a finding at another range (a range runs to the end of
// its line). Each edit is held against the text as the one before left it.
TEST(LanguageServer, PublishesOnlyWhatTheClientWouldShowDifferently) {
  TempDir dir;
  const std::string uri = file_uri(dir.path() + "/app.py");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  client.open(uri, "import os\ndef f(v):\n    assert v\n    return v\n");
  ASSERT_TRUE(client.diagnostics_for(uri));
  struct Case {
    const char* edit;
    json range;
    std::string text;
    std::size_t published;  // findings published, or 0 for no publication
  };
  const Case cases[] = {
      {"typing on a line without findings", range_json(3, 12, 3, 12), "v", 0},
      {"taking it back", range_json(3, 12, 3, 13), "", 0},
      {"typing after a finding on its line", range_json(2, 12, 2, 12), " and v", 1},
      {"a line above the findings", range_json(0, 0, 0, 0), "x = 1\n", 1},
      {"two more findings", range_json(5, 0, 5, 0), "assert os\n", 3},
      {"a comment on a line without findings", range_json(0, 5, 0, 5), "  # one", 0},
  };
  int version = 1;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.edit);
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                   {"contentChanges", {{{"range", test.range}, {"text", test.text}}}}});
    const auto before_answer = client.settle(uri, 100 + version);
    ASSERT_TRUE(before_answer);
    if (test.published == 0) {
      EXPECT_EQ(*before_answer, std::vector<json>());
      continue;
    }
    ASSERT_EQ(before_answer->size(), 1U);
    const json& published = before_answer->front();
    EXPECT_EQ(published["params"]["version"], version);
    EXPECT_EQ(published["params"]["diagnostics"].size(), test.published);
  }
}

// Edits that wait in the input together are applied first and analysed once.
TEST(LanguageServer, BurstOfEditsIsAnalysedOnce) {
  TempDir dir;
  const std::string uri = file_uri(dir.path() + "/app.py");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  client.open(uri, "");
  ASSERT_TRUE(client.diagnostics_for(uri));
  std::string burst;
  for (int version = 2; version <= 13; ++version) {
    const json change = {
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didChange"},
        {"params",
         {{"textDocument", {{"uri", uri}, {"version", version}}},
          {"contentChanges",
           {{{"range", range_json(version - 2, 0, version - 2, 0)}, {"text", "assert 1\n"}}}}}}};
    const std::string body = change.dump();
    burst += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  ASSERT_LT(burst.size(), 4096U);  // one write that the pipe takes whole
  client.send_raw(burst);
  const auto published = client.diagnostics_for(uri);
  ASSERT_TRUE(published);
  EXPECT_EQ(published->at("params").at("version"), 13);
  EXPECT_EQ(published->at("params").at("diagnostics").size(), 12U);
}

}  // namespace
}  // namespace tolvar::testing
