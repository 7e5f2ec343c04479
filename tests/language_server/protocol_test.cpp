// tolvar-lsp's lifecycle and its answers to bad input: each is an error
// answer or a logged message, and the server goes on serving.
#include <gtest/gtest.h>

#include "language_server/lsp_client.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

int error_code(const std::optional<json>& answer) {
  return answer ? answer->at("error").at("code").get<int>() : 0;
}

TEST(LanguageServerLifecycle, ExitStatus) {
  struct Case {
    const char* name;
    bool shutdown;
    bool exit;
    int status;
  };
  for (const Case& test :
       {Case{"shutdown, exit", true, true, 0}, Case{"exit alone", false, true, 1},
        Case{"shutdown, end of input", true, false, 0}, Case{"end of input", false, false, 1}}) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    LspClient client(dir.path());
    client.initialize(file_uri(dir.path()));
    if (test.shutdown) {
      client.request(2, "shutdown", nullptr);
      const auto answer = client.answer(2);
      ASSERT_TRUE(answer);
      EXPECT_TRUE(answer->at("result").is_null());
      client.request(3, "textDocument/codeAction", json::object());
      EXPECT_EQ(error_code(client.answer(3)), -32600);  // nothing after shutdown
    }
    if (test.exit) client.notify("exit", nullptr);
    EXPECT_EQ(client.finish(), test.status);
  }
}

TEST(LanguageServerLifecycle, InitializeComesFirst) {
  TempDir dir;
  LspClient client(dir.path());
  client.request(1, "textDocument/codeAction", json::object());
  EXPECT_EQ(error_code(client.answer(1)), -32002);
  const json result = client.initialize(file_uri(dir.path()));
  EXPECT_EQ(result["result"]["serverInfo"], json({{"name", "tolvar"}, {"version", "0.4.0"}}));
  EXPECT_EQ(result["result"]["capabilities"]["textDocumentSync"]["change"], 2);
  client.request(2, "initialize", json::object());
  EXPECT_EQ(error_code(client.answer(2)), -32600);
}

TEST(LanguageServerBadInput, AnsweredAndServingGoesOn) {
  TempDir dir;
  const std::string uri = file_uri(dir.path() + "/app.py");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));

  client.send_raw("Content-Length: 5\r\n\r\n{bad}");
  auto answer = client.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, json::parse(R"({"jsonrpc": "2.0", "id": null,
      "error": {"code": -32700, "message": "the message is not JSON"}})"));
  // Invalid UTF-8 inside a document's text is no JSON either.
  const std::string not_utf8 =
      R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
      R"({"uri":"file:///x","text":")"
      "\xff"
      R"("}}})";
  client.send_raw("Content-Length: " + std::to_string(not_utf8.size()) + "\r\n\r\n" + not_utf8);
  EXPECT_EQ(error_code(client.receive()), -32700);
  client.send_raw("Content-Type: x\r\n\r\n");  // no Content-Length: the block is passed over
  EXPECT_EQ(error_code(client.receive()), -32700);
  client.request(7, "textDocument/hover", json::object());
  EXPECT_EQ(error_code(client.answer(7)), -32601);
  client.send({{"jsonrpc", "2.0"}, {"id", 8}});
  EXPECT_EQ(error_code(client.answer(8)), -32600);
  client.notify("$/unknownNotification", json::object());  // ignored
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                           {"contentChanges", {{{"text", "x"}}}}});
  answer = client.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->at("method"), "window/logMessage");
  EXPECT_EQ(answer->at("params").at("type"), 1);

  // An edit out of the document's range closes it rather than guess.
  client.open(uri, "x = 1\n");
  ASSERT_TRUE(client.diagnostics_for(uri));
  client.notify("textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}},
                 {"contentChanges", {{{"range", range_json(9, 0, 9, 1)}, {"text", "y"}}}}});
  const auto cleared = client.diagnostics_for(uri);
  ASSERT_TRUE(cleared);
  EXPECT_TRUE(cleared->at("params").at("diagnostics").empty());
  client.request(9, "textDocument/codeAction",
                 {{"textDocument", {{"uri", uri}}}, {"range", range_json(0, 0, 0, 0)}});
  answer = client.answer(9);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->at("result"), json::array());
  client.request(10, "shutdown", nullptr);
  ASSERT_TRUE(client.answer(10));
  client.notify("exit", nullptr);
  EXPECT_EQ(client.finish(), 0);
}

// A client that cut a text between the halves of a surrogate pair sends a
// lone surrogate escape, which is no Unicode: the user is told which
// document it came in, and the document is opened with U+FFFD in its place.
TEST(LanguageServerBadInput, LoneSurrogateIsNamedWithItsDocument) {
  TempDir dir;
  const std::string uri = file_uri(dir.path() + "/app.py");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  const std::string body = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)"
                           R"({"textDocument":{"uri":")" +
                           uri +
                           R"(","languageId":"python","version":1,)"
                           R"("text":"s = '\ud800\ud800\udc00\\ud800\udc00'\nassert s\n"}}})";
  client.send_raw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  const auto told = client.receive();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->value("method", ""), "window/showMessage");
  EXPECT_EQ(told->at("params").at("type"), 2);
  EXPECT_NE(told->at("params").at("message").get<std::string>().find(uri), std::string::npos);
  const auto published = client.diagnostics_for(uri);
  ASSERT_TRUE(published);
  ASSERT_EQ(published->at("params").at("diagnostics").size(), 1U);
  // The pair and the escaped backslash stay; each lone half is one character.
  EXPECT_EQ(published->at("params").at("diagnostics")[0]["range"]["start"],
            json({{"line", 1}, {"character", 0}}));
  client.request(2, "textDocument/codeAction",
                 {{"textDocument", {{"uri", uri}}}, {"range", range_json(1, 0, 1, 0)}});
  const auto answer = client.answer(2);
  ASSERT_TRUE(answer);
  // The suppression and the repair of the assert.
  ASSERT_EQ(answer->at("result").size(), 2U);
  EXPECT_EQ(answer->at("result")[1]["title"], "Ignore TOL-010 on this line");
}

}  // namespace
}  // namespace tolvar::testing
