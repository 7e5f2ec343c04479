#include "lsp/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::lsp {
namespace {

TEST(Messages, DidOpenMovesTheTextOutOfTheMessage) {
  json params = {{"textDocument", {{"uri", "file:///a.py"}, {"version", 3}, {"text", "x = 1\n"}}}};
  const auto read = read_did_open(params);
  ASSERT_TRUE(read.params);
  EXPECT_EQ(read.params->uri, "file:///a.py");
  EXPECT_EQ(read.params->version, 3);
  EXPECT_EQ(read.params->text, "x = 1\n");
  EXPECT_EQ(params["textDocument"]["text"], "");  // moved, not copied

  for (json bad : {json{{"textDocument", {{"uri", "file:///a.py"}}}},
                   json{{"textDocument", {{"uri", 1}, {"text", "x"}}}}, json::array()}) {
    const auto failed = read_did_open(bad);
    EXPECT_FALSE(failed.params) << bad;
    EXPECT_EQ(failed.failure, "didOpen without a document uri and text");
  }
}

TEST(Messages, DidChangeKeepsTheChangesBeforeAMalformedOne) {
  // As read from a message's text, where line and character are unsigned.
  json params = json::parse(R"({"textDocument": {"uri": "file:///a.py", "version": 4},
    "contentChanges": [
      {"range": {"start": {"line": 0, "character": 1}, "end": {"line": 0, "character": 2}},
       "text": "b"},
      {"text": "whole"},
      {"range": {"start": 0}, "text": "c"},
      {"text": "after"}]})");
  const auto read = read_did_change(params);
  ASSERT_TRUE(read.params);
  EXPECT_EQ(read.params->version, 4);
  ASSERT_EQ(read.params->changes.size(), 2u);
  EXPECT_EQ(read.params->changes[0].range->end, (Position{0, 2}));
  EXPECT_EQ(read.params->changes[0].text, "b");
  EXPECT_FALSE(read.params->changes[1].range);
  EXPECT_TRUE(read.params->malformed_change);

  json no_uri = {{"contentChanges", json::array()}};
  EXPECT_EQ(read_did_change(no_uri).failure, "didChange for a document that is not open: (no uri)");
  json no_changes = {{"textDocument", {{"uri", "file:///a.py"}}}};
  EXPECT_EQ(read_did_change(no_changes).failure,
            "didChange for a document that is not open: file:///a.py");
}

TEST(Messages, InitializeReadsTheCapabilitiesAndTheRootInOrder) {
  json params = {{"rootPath", "/from/path"},
                 {"workspaceFolders", {{{"uri", "file:///from/folder"}}}},
                 {"capabilities",
                  {{"general", {{"positionEncodings", {"utf-16", "utf-8"}}}},
                   {"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", 1}}}}}}},
                 {"initializationOptions", {{"docsUrl", "https://docs"}}}};
  auto read = read_initialize(params).params;
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->offers_utf8);
  EXPECT_FALSE(read->watches_files);  // only a true dynamicRegistration counts
  EXPECT_EQ(read->root, "/from/folder");
  EXPECT_EQ(read->docs_url, "https://docs");
  params["rootUri"] = "file:///from/uri";
  EXPECT_EQ(read_initialize(params).params->root, "/from/uri");
  params.erase("rootUri");
  params.erase("workspaceFolders");
  EXPECT_EQ(read_initialize(params).params->root, "/from/path");

  json nothing = nullptr;
  read = read_initialize(nothing).params;
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->offers_utf8 || read->watches_files || read->root || read->docs_url);
}

TEST(Messages, CodeActionNeedsAUriAndARange) {
  json params = json::parse(R"({"textDocument": {"uri": "file:///a.py"},
    "range": {"start": {"line": 1, "character": 0}, "end": {"line": 2, "character": 0}},
    "context": {"only": ["source", 7]}})");
  const auto read = read_code_action(params);
  ASSERT_TRUE(read.params);
  EXPECT_EQ(read.params->range.end, (Position{2, 0}));
  EXPECT_EQ(read.params->only, std::vector<std::string>{"source"});
  params["range"]["end"]["line"] = -1;
  EXPECT_EQ(read_code_action(params).failure, "no document uri and range");
}

TEST(Messages, CodeActionsAsJson) {
  const std::vector<CodeAction> actions = {
      {.title = "Fix it",
       .kind = "quickfix",
       .preferred = false,
       .diagnostic = json{{"code", "TOL-001"}},
       .uri = "file:///a.py",
       .edits = {{Range{{0, 1}, {0, 2}}, "x"}}},
      {.title = "Fix all", .kind = "source.fixAll.tolvar", .uri = "file:///a.py", .edits = {}},
  };
  EXPECT_EQ(result_json(actions), json::parse(R"([
    {"title": "Fix it", "kind": "quickfix", "isPreferred": false,
     "diagnostics": [{"code": "TOL-001"}],
     "edit": {"changes": {"file:///a.py": [{"newText": "x", "range":
       {"start": {"line": 0, "character": 1}, "end": {"line": 0, "character": 2}}}]}}},
    {"title": "Fix all", "kind": "source.fixAll.tolvar",
     "edit": {"changes": {"file:///a.py": []}}}])"));
}

}  // namespace
}  // namespace tolvar::lsp
