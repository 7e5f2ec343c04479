// The workspace as tolvar-lsp sees it: the configuration found from the
// root, the Qt model classes of the other files and of PYTHONPATH, the
// file's own diagnostics first and a second publication once the
// workspace's facts change them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "language_server/lsp_client.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

std::vector<std::pair<int, std::string>> lines_and_codes(const json& published) {
  std::vector<std::pair<int, std::string>> found;
  for (const json& diagnostic : published["params"]["diagnostics"]) {
    found.emplace_back(diagnostic["range"]["start"]["line"].get<int>() + 1, diagnostic["code"]);
  }
  return found;
}

std::vector<std::pair<int, std::string>> command_line(const std::string& root,
                                                      const std::string& pythonpath,
                                                      const std::string& path) {
  RunOptions options;
  options.cwd = root;
  options.pythonpath = pythonpath;
  std::vector<std::pair<int, std::string>> found;
  for (const json& item : json::parse(run_tolvar({"--json"}, options).out)) {
    if (item["path"] == path) found.emplace_back(item["line"], item["code"]);
  }
  return found;
}

TEST(LanguageServerWorkspace, ModelClassesOfTheWorkspaceAndPythonPath) {
  TempDir lib;
  lib.write("lib_base.py",
            "from PySide6.QtCore import QAbstractItemModel\n"
            "class LibBase(QAbstractItemModel):\n    pass\n");
  TempDir dir;
  dir.write(".tolvar.toml", "[rules]\nTOL-010 = false\n");
  dir.write("pkg/base.py", "from lib_base import LibBase\nclass Base(LibBase):\n    pass\n");
  for (int i = 0; i < 200; ++i) dir.write("filler/f" + std::to_string(i) + ".py", "x = 1\n");
  const std::string app = "class Model(Base):\n    pass\n\n\nassert Model\n";
  dir.write("app.py", app);
  const std::string uri = file_uri(dir.path() + "/app.py");

  LspClient client(dir.path(), {"PYTHONPATH=" + lib.path()});
  // Sent at once: the document is analysed before the workspace is scanned.
  client.request(1, "initialize",
                 {{"rootUri", file_uri(dir.path())}, {"capabilities", json::object()}});
  client.notify("initialized", json::object());
  client.open(uri, app);
  const auto expected = command_line(dir.path(), lib.path(), "./app.py");
  ASSERT_EQ(expected.front(), std::make_pair(1, std::string("TOL-014")));
  const auto first = client.diagnostics_for(uri);
  ASSERT_TRUE(first);
  // Base is not known yet: the model class is not reported.
  EXPECT_EQ(lines_and_codes(*first), decltype(expected)(expected.begin() + 1, expected.end()));
  const auto second = client.diagnostics_for(uri);
  ASSERT_TRUE(second);
  EXPECT_EQ(lines_and_codes(*second), expected);

  // An edit that drops the base: the findings follow at once.
  client.notify("textDocument/didChange",
                {{"textDocument", {{"uri", uri}, {"version", 2}}},
                 {"contentChanges", {{{"range", range_json(0, 11, 0, 17)}, {"text", ""}}}}});
  const auto third = client.diagnostics_for(uri);
  ASSERT_TRUE(third);
  EXPECT_EQ(lines_and_codes(*third), lines_and_codes(*first));
}

// A client that registers file watchers is asked for them; a base class
// changed on disk (a checkout, another editor) changes the open document's
// findings.
TEST(LanguageServerWorkspace, FilesChangedOnDiskFeedTheWorkspace) {
  TempDir dir;
  dir.write("base.py", "class Base(QAbstractItemModel):\n    pass\n");
  const std::string app = "class Model(Base):\n    pass\n";
  dir.write("app.py", app);
  const std::string uri = file_uri(dir.path() + "/app.py");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()),
                    {{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}});
  const auto registration = client.receive();
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->at("method"), "client/registerCapability");
  EXPECT_EQ(registration->at("params").at("registrations")[0].at("method"),
            "workspace/didChangeWatchedFiles");
  client.send({{"jsonrpc", "2.0"}, {"id", registration->at("id")}, {"result", nullptr}});
  client.open(uri, app);
  std::optional<json> published;
  do {  // the file's own findings first, then those with the workspace's classes
    published = client.diagnostics_for(uri);
    ASSERT_TRUE(published);
  } while (lines_and_codes(*published).empty());
  EXPECT_EQ(lines_and_codes(*published), command_line(dir.path(), "", "./app.py"));

  dir.write("base.py", "class Base:\n    pass\n");
  client.notify("workspace/didChangeWatchedFiles",
                {{"changes", {{{"uri", file_uri(dir.path() + "/base.py")}, {"type", 2}}}}});
  published = client.diagnostics_for(uri);
  ASSERT_TRUE(published);
  EXPECT_TRUE(lines_and_codes(*published).empty());
  EXPECT_TRUE(command_line(dir.path(), "", "./app.py").empty());
}

TEST(LanguageServerWorkspace, ConfigurationSavedAppliesAtOnce) {
  TempDir dir;
  dir.write("app.py", "assert 1\n");
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  const std::string uri = file_uri(dir.path() + "/app.py");
  client.open(uri, "assert 1\n");
  const auto first = client.diagnostics_for(uri);
  ASSERT_TRUE(first);
  EXPECT_EQ(lines_and_codes(*first).size(), 1U);
  dir.write(".tolvar.toml", "[rules]\nTOL-010 = false\n");
  client.notify("textDocument/didSave",
                {{"textDocument", {{"uri", file_uri(dir.path() + "/.tolvar.toml")}}}});
  const auto second = client.diagnostics_for(uri);
  ASSERT_TRUE(second);
  EXPECT_TRUE(lines_and_codes(*second).empty());
}

TEST(LanguageServerWorkspace, FilesThatTolvarLeavesOutGetNoDiagnostics) {
  TempDir dir;
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  const std::string uri = file_uri(dir.path() + "/venv/lib/mod.py");
  client.open(uri, "assert 1\n");
  const auto published = client.diagnostics_for(uri);
  ASSERT_TRUE(published);
  EXPECT_TRUE(lines_and_codes(*published).empty());
}

// A FIFO under a Python file's name, held open by a writer, is no file to
// read: neither the scan nor a watcher's news of it may wait on it.
TEST(LanguageServerWorkspace, NamedPipeIsNeverWaitedOn) {
  TempDir dir;
  dir.write("app.py", "assert 1\n");
  const std::string fifo = dir.path() + "/pipe.py";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  LspClient client(dir.path());
  client.initialize(file_uri(dir.path()));
  client.notify("workspace/didChangeWatchedFiles",
                {{"changes", {{{"uri", file_uri(fifo)}, {"type", 2}}}}});
  const std::string uri = file_uri(dir.path() + "/app.py");
  client.open(uri, "assert 1\n");
  EXPECT_TRUE(client.diagnostics_for(uri));
  client.request(2, "shutdown", nullptr);
  EXPECT_TRUE(client.answer(2));
  ::close(writer);
}

// The scan neither delays the answer to initialize (a root of "/" once took
// seconds to walk first) nor, with a large file under the root, a document
// opened while it runs: a parse stops after a few milliseconds for waiting
// messages. Unscanned, the large file took seconds in one piece.
TEST(LanguageServerWorkspace, ScanWaitsForTheEditor) {
  struct Case {
    const char* what;
    bool root_of_everything;
  };
  for (const Case& test : {Case{"root /", true}, Case{"a 10 MB file", false}}) {
    SCOPED_TRACE(test.what);
    TempDir dir;
    std::string data = "DATA = [\n";
    while (data.size() < (std::size_t{10} << 20)) data += "    (1, 'a', 2.0),\n";
    if (!test.root_of_everything) dir.write("data.py", data + "]\n");
    const std::string root = test.root_of_everything ? "/" : dir.path();
    LspClient client(root);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.initialize(file_uri(root)).contains("result"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the scan is under way
    const std::string uri = file_uri(dir.path() + "/app.py");
    const auto opened = std::chrono::steady_clock::now();
    client.open(uri, "assert 1\n");
    EXPECT_TRUE(client.diagnostics_for(uri));
    EXPECT_LT(std::chrono::steady_clock::now() - opened, std::chrono::seconds(2));
  }
}

}  // namespace
}  // namespace tolvar::testing
