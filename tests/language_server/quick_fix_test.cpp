// Every quick fix that tolvar-lsp offers on the golden tree, applied to the
// file on disk: tolvar must stop reporting that finding and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "language_server/lsp_client.h"
#include "lsp/positions.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// Findings of one file by code, as tolvar --json reports them.
std::map<std::string, int> codes_in(const std::string& root, const std::string& path) {
  // Runs over the whole tree and keeps only one file's findings. Item paths must match exactly, so
  // callers pass the `./pkg/m.py` form. A code without findings has no entry, rather than a zero.
  RunOptions options;
  options.cwd = root;
  std::map<std::string, int> counts;
  for (const json& item : json::parse(run_tolvar({"--json"}, options).out)) {
    if (item["path"] == path) ++counts[item["code"]];
  }
  return counts;
}

// Applies the text edits of one document (UTF-16 positions), last first.
std::string applied(std::string text, json edits) {
  std::sort(edits.begin(), edits.end(), [](const json& a, const json& b) {
    return std::make_pair(a["range"]["start"]["line"], a["range"]["start"]["character"]) >
           std::make_pair(b["range"]["start"]["line"], b["range"]["start"]["character"]);
  });
  for (const json& edit : edits) {
    // The index is rebuilt each turn because the last replacement changed the text.
    const LineIndex lines(text, LineBreaks::Any);
    auto offset = [&](const json& at) {
      // Each position must lie inside the text, as the result is used without a test for none.
      return *lsp::byte_offset(lines, lsp::Position{at["line"], at["character"]},
                               lsp::PositionEncoding::Utf16);
    };
    const std::size_t start = offset(edit["range"]["start"]);
    // An insertion has equal start and end, which makes the replaced length zero.
    text.replace(start, offset(edit["range"]["end"]) - start, edit["newText"].get<std::string>());
  }
  return text;
}

// The fix engine's repairs, beside the suppressions and NOTE lines.
bool is_engine_fix(const json& action) {
  // Goes by the title alone: `Ignore TOL-010 on this line` is a suppression, and `NOTE` anywhere
  // in the title marks a comment line.
  const std::string title = action["title"];
  return !title.starts_with("Ignore ") && title.find("NOTE") == std::string::npos;
}

TEST(LanguageServerQuickFix, EachFixSilencesItsFindingOnly) {
  TempDir dir;
  fs::copy(std::string(TOLVAR_FIXTURES) + "/golden", dir.path(), fs::copy_options::recursive);
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  // Starts above the id 1 that `initialize` uses; each request then takes the next number, so its
  // answer cannot be mistaken for another.
  int id = 10;
  int fixes = 0;
  int repairs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.path().extension() != ".py") continue;
    const std::string file = entry.path().string();
    // The rest of the path keeps its leading slash, so `/tmp/t/pkg/m.py` under `/tmp/t` becomes
    // `./pkg/m.py`, the form that tolvar reports.
    const std::string path = "." + file.substr(dir.path().size());
    const std::string uri = file_uri(file);
    const std::string text = read_file(file);
    const auto before = codes_in(dir.path(), path);
    client.open(uri, text);
    const auto published = client.diagnostics_for(uri);
    ASSERT_TRUE(published);
    for (const json& diagnostic : published->at("params").at("diagnostics")) {
      client.request(++id, "textDocument/codeAction",
                     {{"textDocument", {{"uri", uri}}},
                      {"range", diagnostic["range"]},
                      {"context", {{"diagnostics", {diagnostic}}}}});
      const auto answer = client.answer(id);
      ASSERT_TRUE(answer);
      for (const json& action : answer->at("result")) {
        // The answer for a range can also hold actions for other findings; they are skipped here,
        // since the counts below are about this diagnostic's code.
        if (action["diagnostics"][0] != diagnostic) continue;
        SCOPED_TRACE(path + ": " + action["title"].get<std::string>());
        ASSERT_EQ(action["kind"], "quickfix");
        // Every action is applied to the original text, so the file on disk holds one fix at a
        // time. `substr(2)` drops the `./`.
        dir.write(path.substr(2), applied(text, action["edit"]["changes"][uri]));
        const std::string code = diagnostic["code"];
        if (is_engine_fix(action)) {
          // A repair: the finding goes and no finding comes.
          const auto after = codes_in(dir.path(), path);
          // The count must fall by at least one, but may fall further; `at` throws if tolvar
          // itself had not reported the code before.
          EXPECT_LT(after.contains(code) ? after.at(code) : 0, before.at(code));
          for (const auto& [other, count] : after) {
            EXPECT_LE(count, before.contains(other) ? before.at(other) : 0) << other;
          }
          ++repairs;
          continue;
        }
        // An ignore comment silences the code's findings on its line; a NOTE
        // comment the findings of the whole import group.
        const json& all = published->at("params").at("diagnostics");
        // With two TOL-010 findings on one line and three in the file, one ignore comment is
        // expected to leave 3 - 2 = 1. The diagnostic counts itself, so at least one is
        // subtracted.
        auto expected = before;
        expected[code] -=
            static_cast<int>(std::count_if(all.begin(), all.end(), [&](const json& other) {
              return other["code"] == code &&
                     other["range"]["start"]["line"] == diagnostic["range"]["start"]["line"];
            }));
        auto after = codes_in(dir.path(), path);
        const bool note = action["title"].get<std::string>().find("NOTE") != std::string::npos;
        // For a NOTE any real decrease is accepted. Without one, `expected` keeps its reduced
        // count and the comparison fails.
        if (note && after[code] < before.at(code)) expected[code] = after[code];
        // Subtraction, and `after[code]` on a missing key, can leave zero entries, which would
        // make equal results differ.
        std::erase_if(after, [](const auto& count) { return count.second == 0; });
        std::erase_if(expected, [](const auto& count) { return count.second == 0; });
        EXPECT_EQ(after, expected);
        ++fixes;
      }
    }
    // Puts the original back, because the runs for the next files analyse the whole tree again.
    dir.write(path.substr(2), text);
  }
  // Without these minimums the test would also pass if the server offered nothing.
  EXPECT_GT(fixes, 20);
  EXPECT_GT(repairs, 5);
}

// The preferred quick fix for a nested import that module level repeats is
// its deletion, offered only where the name then keeps its meaning.
TEST(LanguageServerQuickFix, DeletionOfARepeatedImportOnlyWhereTheNameKeepsItsMeaning) {
  struct Case {
    const char* name;
    std::string text;
    bool offered;
  };
  const std::string head = "import json\n\n\ndef f():\n    import json\n    text = json.dumps(1)\n";
  // In the second case the assignment makes `json` local to `f`, so without the import
  // `json.dumps` would hit an unbound name. In the third, a call of `f` after the `del` would find
  // no module-level `json`.
  const Case cases[] = {
      {"plain", head + "    return text\n", true},
      {"bound again", head + "    json = None\n    return text\n", false},
      {"deleted at module level", head + "    return text\n\n\ndel json\n", false},
  };
  TempDir dir;
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  int id = 10;
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name per case (`m1.py`, `m2.py`, `m3.py`) keeps each document's diagnostics apart; the
    // texts are opened without being written to disk.
    const std::string uri = file_uri(dir.path() + "/m" + std::to_string(++file) + ".py");
    client.open(uri, c.text);
    const auto published = client.diagnostics_for(uri);
    ASSERT_TRUE(published);
    int deletions = 0;
    for (const json& diagnostic : published->at("params").at("diagnostics")) {
      if (diagnostic["code"] != "TOL-003") continue;
      client.request(++id, "textDocument/codeAction",
                     {{"textDocument", {{"uri", uri}}},
                      {"range", diagnostic["range"]},
                      {"context", {{"diagnostics", {diagnostic}}}}});
      const auto answer = client.answer(id);
      ASSERT_TRUE(answer);
      for (const json& action : answer->at("result")) {
        if (!action["title"].get<std::string>().starts_with("TOL-003: delete")) continue;
        EXPECT_EQ(action["isPreferred"], true);
        ++deletions;
      }
    }
    EXPECT_EQ(deletions, c.offered ? 1 : 0);
  }
}

// The server does not know what the project's modules import, so it cannot
// tell whether a hoisted import closes a cycle: here `b` imports `a` back,
// and moving `import b` to a's module level would break `import a`.
TEST(LanguageServerQuickFix, NoImportMoveWithoutTheProjectsImports) {
  TempDir dir;
  dir.write("b.py", "from a import f\n");
  const std::string text = "import sys\n\n\ndef f():\n    import b\n    return b, sys\n";
  dir.write("a.py", text);
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  const std::string uri = file_uri(dir.path() + "/a.py");
  client.open(uri, text);
  const auto published = client.diagnostics_for(uri);
  ASSERT_TRUE(published);
  int id = 10;
  int nested = 0;
  for (const json& diagnostic : published->at("params").at("diagnostics")) {
    if (diagnostic["code"] != "TOL-003") continue;
    ++nested;
    client.request(++id, "textDocument/codeAction",
                   {{"textDocument", {{"uri", uri}}},
                    {"range", diagnostic["range"]},
                    {"context", {{"diagnostics", {diagnostic}}}}});
    const auto answer = client.answer(id);
    ASSERT_TRUE(answer);
    for (const json& action : answer->at("result")) {
      EXPECT_FALSE(action["title"].get<std::string>().starts_with("TOL-003: move"));
    }
  }
  // Checks that the nested import was reported at all; with no such finding the loop would check
  // nothing.
  EXPECT_EQ(nested, 1);
}

// source.fixAll on each golden file gives the text that tolvar-fix writes.
TEST(LanguageServerQuickFix, FixAllEqualsTolvarFix) {
  // One copy is repaired on disk by tolvar-fix; the other stays as it was and is opened through
  // the server, so the two results can be compared file by file.
  TempDir dir;
  fs::copy(std::string(TOLVAR_FIXTURES) + "/golden", dir.path(), fs::copy_options::recursive);
  TempDir fixed;
  fs::copy(std::string(TOLVAR_FIXTURES) + "/golden", fixed.path(), fs::copy_options::recursive);
  RunOptions options;
  options.cwd = fixed.path();
  run_program(TOLVAR_FIX_BINARY, {"."}, options);
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  int id = 10;
  int changed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.path().extension() != ".py") continue;
    const std::string file = entry.path().string();
    const std::string relative = file.substr(dir.path().size() + 1);
    const std::string uri = file_uri(file);
    const std::string text = read_file(file);
    client.open(uri, text);
    ASSERT_TRUE(client.diagnostics_for(uri));
    // The empty range at the start of the file is enough: the result is compared with a repair of
    // the whole file.
    const json start{{"line", 0}, {"character", 0}};
    const json context{{"diagnostics", json::array()}, {"only", json::array({"source.fixAll"})}};
    client.request(++id, "textDocument/codeAction",
                   {{"textDocument", {{"uri", uri}}},
                    {"range", {{"start", start}, {"end", start}}},
                    {"context", context}});
    const auto answer = client.answer(id);
    ASSERT_TRUE(answer);
    // Without an action the text stands as it is, so the server may stay silent only where
    // tolvar-fix changed nothing.
    std::string result = text;
    for (const json& action : answer->at("result")) {
      // Code action kinds are hierarchical: asking for `source.fixAll` also admits
      // `source.fixAll.tolvar`.
      ASSERT_EQ(action["kind"], "source.fixAll.tolvar") << relative;
      result = applied(text, action["edit"]["changes"][uri]);
    }
    EXPECT_EQ(result, read_file(fixed.path() + "/" + relative)) << relative;
    changed += result != text;
  }
  EXPECT_GT(changed, 0);
}

// The quick fix of TOL-009 writes None as tolvar-fix would: for the Python
// of pyproject.toml in the root, or of the client's targetVersion.
TEST(LanguageServerQuickFix, TargetVersionDecidesHowNoneIsWritten) {
  const std::string find = "def find(k) -> str:\n    return ''\n";
  struct Case {
    const char* name;
    json options;
    std::string after;
  };
  // `str | None` in an annotation evaluated at run time needs Python 3.10, so 3.8 calls for
  // `Optional` and its import. The second case keeps that 3.8 file and expects the client's 3.10
  // to win.
  const Case cases[] = {
      {"pyproject.toml", json::object(),
       "from typing import Optional\ndef find(k) -> Optional[str]:\n    return None\n"},
      {"targetVersion over it",
       {{"targetVersion", "3.10"}},
       "def find(k) -> str | None:\n    return None\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("pyproject.toml", "[project]\nrequires-python = \">=3.8\"\n");
    dir.write("m.py", find);
    LspClient client(dir.path());
    client.initialize(file_uri(dir.path()), json::object(), c.options);
    const std::string uri = file_uri(dir.path() + "/m.py");
    client.open(uri, find);
    const auto published = client.diagnostics_for(uri);
    ASSERT_TRUE(published);
    const json& diagnostic = published->at("params").at("diagnostics").at(0);
    ASSERT_EQ(diagnostic["code"], "TOL-009");
    client.request(2, "textDocument/codeAction",
                   {{"textDocument", {{"uri", uri}}},
                    {"range", diagnostic["range"]},
                    {"context", {{"diagnostics", {diagnostic}}}}});
    const auto answer = client.answer(2);
    ASSERT_TRUE(answer);
    int repairs = 0;
    for (const json& action : answer->at("result")) {
      if (!is_engine_fix(action)) continue;
      EXPECT_EQ(applied(find, action["edit"]["changes"][uri]), c.after);
      ++repairs;
    }
    // Exactly one repair must have been compared; zero would mean that the text check never ran.
    EXPECT_EQ(repairs, 1);
  }
}

}  // namespace
}  // namespace tolvar::testing
