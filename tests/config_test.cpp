// The configuration file: documents, discovery upward, --config, and its
// effect on a real run.
#include "config/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_binary.h"

namespace tolvar {
namespace {

using testing::run_tolvar;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;

Config config_with(void (*change)(Config&)) {
  Config config;
  change(config);
  return config;
}

TEST(ParseConfigText, AcceptedDocuments) {
  const std::vector<std::pair<std::string, Config>> cases = {
      {"", Config{}},
      {"# only a comment\n", Config{}},
      {"warnings_as_errors = true\n"
       "docstring_convention = \"mkdocs\"\n"
       "tol002_skip_private_definitions = false\n"
       "import_paths = [\"src\", \"../shared\"]\n"
       "[rules]\n"
       "TOL-003 = false\n"
       "TOL-004 = true\n",
       config_with([](Config& c) {
         c.warnings_as_errors = true;
         c.tol002_skip_private_definitions = false;
         c.import_paths = {"src", "../shared"};
         c.rules = {{"TOL-003", false}, {"TOL-004", true}};
       })},
      {"rules = { tol-010 = false, \"TOL-010\" = false }\nimport_paths = []\n",
       config_with([](Config& c) {
         c.rules = {{"tol-010", false}, {"TOL-010", false}};
       })},
      {"rules.TOL-001 = false\n", config_with([](Config& c) {
         c.rules = {{"TOL-001", false}};
       })},
      {"docstring_convention = \"MkDocs\"\n",
       config_with([](Config& c) { c.docstring_convention = "MkDocs"; })},
      // Unrecognised keys are ignored whatever their value.
      {"line_length = 100\nwhen = 1979-05-27T07:32:00Z\nmixed = [1, \"a\", {b = 2}]\n"
       "[tool.other]\nwarnings_as_errors = \"yes\"\n",
       Config{}},
      {"\"warnings_as_errors\" = true\n",
       config_with([](Config& c) { c.warnings_as_errors = true; })},
      // Nesting well within the guard's limit is still read.
      {"deep." +
           [] {
             std::string key = "a";
             for (int i = 0; i < 2000; ++i) key += ".a";
             return key;
           }() +
           " = 1\n",
       Config{}},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<Config> parsed = parse_config_text(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(ParseConfigText, RejectedDocuments) {
  std::string deep_key = "a";
  for (int i = 0; i < 60000; ++i) deep_key += ".a";
  const std::vector<std::string> cases = {
      "warnings_as_errors = \n",
      "warnings_as_errors = true\nwarnings_as_errors = true\n",
      "[rules]\nTOL-001 = false\n[rules]\nTOL-002 = false\n",
      "import_paths = [\"a\"]\nwarnings_as_errors = \"true\"\n",
      "warnings_as_errors = 1\n",
      "tol002_skip_private_definitions = \"false\"\n",
      "docstring_convention = 3\n",
      "docstring_convention = [\"mkdocs\"]\n",
      "rules = true\n",
      "rules = [\"TOL-001\"]\n",
      "[[rules]]\nTOL-001 = false\n",
      "[rules]\nTOL-001 = 0\n",
      "[rules]\nTOL-001 = false\nTOL-002 = \"false\"\n",
      "[rules.TOL-001]\nenabled = false\n",
      "import_paths = \"src\"\n",
      "import_paths = [\"src\", 1]\n",
      "import_paths = [[\"src\"]]\n",
      "docstring_convention = \"caf\xe9\"\n",
      std::string("a = 1\0", 6),
      deep_key + " = 1\n",
      "[" + deep_key + "]\n",
      "x = " + std::string(100000, '[') + std::string(100000, ']') + "\n",
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(parse_config_text(text), std::nullopt) << text.substr(0, 80);
  }
}

// Changes the working directory for one test and restores it afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& directory)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

TEST(LoadConfig, DiscoveryUpwardStopsAtTheFirstRegularFile) {
  TempDir dir;
  dir.write(".tolvar.toml", "warnings_as_errors = true\nimport_paths = [\"lib\", \"/abs\"]\n");
  dir.write("a/b/.tolvar.toml/placeholder", "");  // a directory of that name is skipped
  dir.write("c/.tolvar.toml", "warnings_as_errors = \"true\"\n");  // found first, broken
  dir.write("d/e/.keep", "");
  ASSERT_EQ(::symlink("../c/.tolvar.toml", (dir.path() + "/d/.tolvar.toml").c_str()), 0);
  // Discovery starts from the working directory as the system reports it.
  const std::string root = std::filesystem::canonical(dir.path()).string();

  {
    const WorkingDirectory cwd(root + "/a/b");
    const LoadedConfig loaded = load_config(std::nullopt);
    EXPECT_TRUE(loaded.config.warnings_as_errors);
    EXPECT_EQ(loaded.resolved_import_paths, (std::vector<std::string>{root + "/lib", "/abs"}));
  }
  for (const char* directory : {"/c", "/d/e"}) {
    const WorkingDirectory cwd(root + directory);
    const LoadedConfig loaded = load_config(std::nullopt);
    EXPECT_EQ(loaded.config, Config{}) << directory;
    EXPECT_TRUE(loaded.resolved_import_paths.empty()) << directory;
  }
}

TEST(LoadConfig, ExplicitFileJoinsImportPathsOntoItsDirectoryAsNamed) {
  TempDir dir;
  const std::string document = "import_paths = [\"src\", \"/abs/lib\", \"../shared\", \"\"]\n";
  dir.write("conf/a.toml", document);
  dir.write("a.toml", document);
  dir.write(".tolvar.toml", "warnings_as_errors = true\n");  // ignored when a file is named
  const WorkingDirectory cwd(dir.path());
  using Paths = std::vector<std::string>;
  const std::vector<std::pair<std::string, Paths>> cases = {
      {"conf/a.toml", {"conf/src", "/abs/lib", "conf/../shared", "conf/"}},
      {"./conf/a.toml", {"./conf/src", "/abs/lib", "./conf/../shared", "./conf/"}},
      {"a.toml", {"src", "/abs/lib", "../shared", ""}},
      {dir.path() + "/a.toml",
       {dir.path() + "/src", "/abs/lib", dir.path() + "/../shared", dir.path() + "/"}},
  };
  for (const auto& [named, expected] : cases) {
    const LoadedConfig loaded = load_config(named);
    EXPECT_FALSE(loaded.config.warnings_as_errors) << named;
    EXPECT_EQ(loaded.resolved_import_paths, expected) << named;
  }
}

TEST(LoadConfig, UnusableExplicitFilesGiveTheDefaults) {
  TempDir dir;
  dir.write(".tolvar.toml", "warnings_as_errors = true\n");
  dir.write("bad.toml", "warnings_as_errors = true\nimport_paths = [\"src\"]\n# \xff\n");
  dir.mkdir("conf");
  ASSERT_EQ(::mkfifo((dir.path() + "/pipe.toml").c_str(), 0644), 0);
  const WorkingDirectory cwd(dir.path());
  for (const char* named : {"missing.toml", "conf", "bad.toml", "pipe.toml"}) {
    const LoadedConfig loaded = load_config(std::string(named));
    EXPECT_EQ(loaded.config, Config{}) << named;
    EXPECT_TRUE(loaded.resolved_import_paths.empty()) << named;
  }
}

// End to end: the rules map of a discovered file switches TOL-010 off.
TEST(ConfigBinary, RulesMapSwitchesARuleOff) {
  TempDir dir;
  dir.write("pkg/app.py", "def f(x):\n    assert x\n");
  RunOptions options;
  options.cwd = dir.path() + "/pkg";
  const std::string finding = "./app.py:2:5: TOL-010 - assert is used outside test code [error]";
  const std::vector<std::tuple<std::string, std::vector<std::string>, bool>> cases = {
      {"[rules]\nTOL-010 = false\n", {}, false},
      {"[rules]\nTOL-010 = false\n", {"--strict"}, true},
      {"[rules]\ntol-010 = false\n", {}, true},
      {"[rules]\nTOL-010 = true\n", {}, true},
      // The whole file is rejected, its rules map with it.
      {"warnings_as_errors = \"true\"\n[rules]\nTOL-010 = false\n", {}, true},
  };
  for (const auto& [document, args, reported] : cases) {
    dir.write(".tolvar.toml", document);
    const RunResult result = run_tolvar(args, options);
    EXPECT_EQ(result.out.find(finding) != std::string::npos, reported) << document << result.out;
    EXPECT_EQ(result.status, reported ? 2 : 0) << document;
    EXPECT_EQ(result.err, "") << document;
  }
}

}  // namespace
}  // namespace tolvar
