// The configuration file: documents, discovery upward, --config, and its
// effect on a real run.
#include "config/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "config/toml_nesting.h"
#include "reference/toml_tree_depth.h"
#include "support/run_binary.h"

namespace tolvar {
namespace {

using testing::run_tolvar;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;

// Takes a plain function pointer, which lambdas without captures convert to, so a case states only
// how it differs from the defaults.
Config config_with(void (*change)(Config&)) {
  Config config;
  change(config);
  return config;
}

// Whole Config values are compared, so a document that changes a field it should leave alone fails
// as well.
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
         // docstring_convention is left alone here although the document sets it to "mkdocs", so
         // the case also expects that to be the default.
         c.warnings_as_errors = true;
         c.tol002_skip_private_definitions = false;
         c.import_paths = {"src", "../shared"};
         c.rules = {{"TOL-003", false}, {"TOL-004", true}};
       })},
      {"rules = { tol-010 = false, \"TOL-010\" = false }\nimport_paths = []\n",
       config_with([](Config& c) {
         // Rule names are kept as written: the two spellings are separate keys, not a duplicate,
         // and a quoted key equals the bare one.
         c.rules = {{"tol-010", false}, {"TOL-010", false}};
       })},
      {"rules.TOL-001 = false\n", config_with([](Config& c) {
         // A dotted key fills the same map as a [rules] table.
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
             // With "deep" and the first "a" in front, 2000 more parts make 2002 levels.
             for (int i = 0; i < 2000; ++i) key += ".a";
             return key;
           }() +
           " = 1\n",
       Config{}},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<Config> parsed = parse_config_text(text);
    // ASSERT rather than EXPECT, because an empty optional must not be dereferenced below.
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

// `count` parts joined with dots: a.a.a
std::string dotted(std::size_t count) {
  std::string key = "a";
  // Starts at 1 because the first part is already there; a count of 0 therefore still gives one
  // part.
  for (std::size_t i = 1; i < count; ++i) key += ".a";
  return key;
}

// Documents whose table tree is `depth` levels deep, one per way of nesting.
std::vector<std::string> nested_documents(std::size_t depth) {
  // Each entry adds up to depth, which must be above 100. An array of tables is one level more
  // than its key's parts, for the table in it. After [[a]], each header part is measured as two
  // levels, so half as many parts do, and an odd depth needs the extra key: 7 is 3 parts twice
  // plus x. The last entry is depth - 100 header parts, 1 for x, 90 key parts and 9 for the nested
  // arrays down to the number.
  return {
      dotted(depth) + " = 1\n",
      "[" + dotted(depth) + "]\n",
      "[[" + dotted(depth - 1) + "]]\n",
      "[[a]]\n[" + dotted(depth / 2) + "]\n" + (depth % 2 == 1 ? "x = 1\n" : ""),
      "[" + dotted(depth / 2) + "]\n" + dotted(depth - depth / 2) + " = 1\n",
      "[" + dotted(depth - 100) + "]\nx = {" + dotted(90) + " = [[[[[[[[[1]]]]]]]]]}\n",
  };
}

// Each document ends with a [rules] table that must still be read, so the dots and brackets before
// it may neither count as nesting nor swallow what follows.
TEST(ParseConfigText, DotsAndBracketsThatDoNotNestAreNotCounted) {
  const std::string dots(10001, '.');
  const std::string brackets(10001, '[');
  std::string flat;
  // Ten thousand keys side by side, each with a dot in its value and more in its comment: depth
  // must not add up from line to line.
  for (int i = 0; i < 10000; ++i) flat += "key" + std::to_string(i) + " = 1.5 # a.b.c [x]\n";
  const std::string rules = "[rules]\nTOL-010 = false\n";
  const std::vector<std::string> documents = {
      "# " + dots + "\n" + rules,
      "#" + brackets + "\n" + rules,
      "note = \"" + dots + brackets + "\"\n" + rules,
      "note = '''\n" + dots + "\n" + brackets + "'''\n" + rules,
      "\"" + dots + "\" = 1\n" + rules,
      "[\"" + dots + "\"]\n" + rules,
      "[tool]\n" + flat + rules,
  };
  for (const std::string& text : documents) {
    const std::optional<Config> parsed = parse_config_text(text);
    ASSERT_TRUE(parsed.has_value()) << text.substr(0, 80);
    EXPECT_EQ(parsed->rules, (std::map<std::string, bool, std::less<>>{{"TOL-010", false}}));
  }
}

// Just under the limit the reader must not crash (the sanitizer builds run
// this too); just over it the document is refused unread.
TEST(ParseConfigText, NestingLimitIsMeasuredOnTheTableTree) {
  // The limit is inclusive: a depth equal to MAX_TOML_NESTING is read, one more is refused.
  // Checking the count and the parser on the same text keeps the two in step.
  for (const std::string& text : nested_documents(MAX_TOML_NESTING)) {
    EXPECT_EQ(toml_nesting_depth(text), MAX_TOML_NESTING) << text.substr(0, 80);
    // The nested keys are not ones the configuration recognises, so a document that is read leaves
    // the defaults.
    EXPECT_EQ(parse_config_text(text), Config{}) << text.substr(0, 80);
  }
  for (const std::string& text : nested_documents(MAX_TOML_NESTING + 1)) {
    EXPECT_EQ(toml_nesting_depth(text), MAX_TOML_NESTING + 1) << text.substr(0, 80);
    EXPECT_EQ(parse_config_text(text), std::nullopt) << text.substr(0, 80);
  }
}

TEST(TomlNestingDepth, CountsTheTreeNotTheBytes) {
  // Each key part, each array element and each table in an array of tables is one level, and the
  // deepest path counts. "x = [[1], [2, [3]]]" gives 4: x, the second element, the array in it,
  // the 3. "[[a.b]]" with "c.d = 1" gives 5: a, b, the table, c, d. A new header starts again from
  // the root, so "[a.b]" followed by "[d]" and "e = 1" stays at 2.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"# a.b.c [[x]]\n", 0},
      {"a = 1\n", 1},
      {"a.b.c = 1\n", 3},
      {"a . b = 1\n", 2},
      {"\"a.b\".c = 1\n", 2},
      {"'a.b' = 'c.d.e'\n", 1},
      {"[a.b]\nc = 1\n", 3},
      {"[a.b]\n[d]\ne = 1\n", 2},
      {"[ \"x.y\" . z ] # [[[\n", 2},
      {"[[a.b]]\nc.d = 1\n", 5},
      // After an array of tables, each header part may be an array and its
      // last table: [a.b] is a, its table, b (3) here, and measured as 4.
      {"[[a]]\n[a.b]\n", 4},
      {"[[a]]\n[[a.b]]\nc = 1\n", 6},
      {"x = []\n", 1},
      {"x = [[1], [2, [3]]]\n", 4},
      {"x = [\n  1, # [[[\n  [2],\n]\ny = 1\n", 3},
      {"x = {}\n", 1},
      {"x = {a.b = {c = [1]}}\n", 5},
      {"x = [{a = 1}, {b.c = 2}]\n", 4},
      {"x = 1979-05-27T07:32:00.999\ny = 3.14\n", 1},
      {R"(x = "a\"[[[")"
       "\ny = 1\n",
       1},
      {R"(x = """)"
       "\n"
       R"([a.b.c]\"""""")"
       "\ny = 1\n",
       1},
      {"x = '''[[[''''' \ny = [[1]]\n", 3},
  };
  for (const auto& [text, depth] : cases) EXPECT_EQ(toml_nesting_depth(text), depth) << text;
  // The brackets are never closed, and the count stops at one past the limit instead of growing
  // with the input.
  EXPECT_EQ(toml_nesting_depth("x = " + std::string(100000, '[')), MAX_TOML_NESTING + 1);
}

// Random valid documents: every name is fresh, so no key is defined twice,
// and comments and strings are full of the bytes that nest elsewhere.
class RandomDocument {
 public:
  explicit RandomDocument(std::mt19937& random) : random_(random) {}

  // Tells the caller that the measured depth may exceed the real one, as header parts after an
  // array of tables are measured as two levels.
  bool declares_array_of_tables() const { return !array_of_tables_.empty(); }

  std::string write() {
    std::string text;
    // One to eight lines; two of the five choices fall to the default, so plain key and value
    // lines are the most frequent.
    for (auto lines = 1 + random_() % 8; lines > 0; --lines) {
      switch (random_() % 5) {
        case 0:
          text += "[" + key() + "] # [a.b]\n";
          break;
        case 1:
          // Kept so that a later line can open a table beneath this array.
          array_of_tables_ = key();
          text += "[[" + array_of_tables_ + "]]\n";
          break;
        case 2:
          // A table, or an array of tables, in the last table of an array.
          if (!array_of_tables_.empty()) {
            // A header path that runs through an array of tables refers to its last table, and the
            // fresh key keeps the new header from defining anything twice.
            const std::string path = array_of_tables_ + "." + key();
            text += random_() % 2 ? "[" + path + "]\n" : "[[" + path + "]]\n";
          }
          // Written even when no array exists yet; its brackets and dots must not count.
          text += "# x.y = [[{\n";
          break;
        default:
          text += key() + " = " + value(0) + "\n";
      }
    }
    return text;
  }

 private:
  std::string name() {
    // The running number sits inside every quoted form too, so two names can never be equal
    // whatever their quoting.
    const std::string fresh = "k" + std::to_string(next_name_++);
    switch (random_() % 4) {
      case 0:
        return "\"" + fresh + ".[{\"";
      case 1:
        return "'" + fresh + ".#'";
      default:
        return fresh;
    }
  }

  std::string key() {
    std::string text = name();
    // Up to three more parts, so a key has one to four; TOML allows white space around the dots.
    for (auto parts = random_() % 4; parts > 0; --parts) {
      text += random_() % 2 ? "." : " . ";
      text += name();
    }
    return text;
  }

  std::string value(int depth) {
    // Below the fifth level only the four scalar cases can be drawn, which ends the recursion.
    switch (depth > 4 ? random_() % 4 : random_() % 8) {
      case 0:
        return "1.5";
      case 1:
        return R"("a.[{\"#")";
      case 2:
        // The middle line looks like a table header but belongs to the string.
        return "'''\n[x.y]\n'''";
      case 3:
        return "1979-05-27T07:32:00.5";
      case 4:
      case 5: {
        std::string text = "[";
        // The comment's "]" must not close the array; the line feed ends the comment, and TOML
        // arrays accept the trailing comma this leaves.
        for (auto items = random_() % 3; items > 0; --items) text += value(depth + 1) + ", # ]\n";
        return text + "]";
      }
      default: {
        std::string text = "{";
        for (auto items = random_() % 3; items > 0; --items) {
          // Unlike arrays, inline tables take no trailing comma in TOML 1.0, so one is written
          // only while items remain.
          text += key() + " = " + value(depth + 1) + (items > 1 ? ", " : "");
        }
        return text + "}";
      }
    }
  }

  // Shared with the caller, so successive documents continue one random sequence; the generator
  // must outlive the writer.
  std::mt19937& random_;
  int next_name_ = 0;
  std::string array_of_tables_;  // the key of the last one declared
};

TEST(TomlNestingDepth, AgreesWithTheReadersTreeOnRandomDocuments) {
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(20240617);
  int deep = 0;
  // Stops at the first failure, so that one bad document does not flood the log with thousands.
  for (int round = 0; round < 3000 && !HasFailure(); ++round) {
    RandomDocument writer(random);
    const std::string text = writer.write();
    try {
      const toml::table document = toml::parse(text);
      if (writer.declares_array_of_tables()) {
        // Measuring too deep is tolerated here, but measuring too shallow would let a document
        // past the nesting limit.
        EXPECT_GE(toml_nesting_depth(text), toml_tree_depth(document)) << text;
      } else {
        EXPECT_EQ(toml_nesting_depth(text), toml_tree_depth(document)) << text;
      }
      if (toml_tree_depth(document) >= 8) ++deep;
    } catch (const toml::parse_error& error) {
      // A parse error means the generator wrote invalid TOML, so it counts as a failure instead of
      // being skipped.
      ADD_FAILURE() << error.description() << "\n" << text;
    }
  }
  // The documents must keep nesting deeply enough to be worth comparing.
  EXPECT_GT(deep, 300);
}

TEST(ParseConfigText, RejectedDocuments) {
  std::string deep_key = "a";
  for (int i = 0; i < 60000; ++i) deep_key += ".a";
  // In order: broken syntax and duplicate definitions, wrong types for recognised keys, bytes that
  // are not allowed, and nesting that is too deep. One bad value rejects the whole document, even
  // after valid settings. The lone byte E9 is not valid UTF-8, and the explicit length of 6 keeps
  // the NUL that a plain literal would lose.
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
    // Some texts run to 200000 bytes, so a failure prints only the start.
    EXPECT_EQ(parse_config_text(text), std::nullopt) << text.substr(0, 80);
  }
}

// Changes the working directory for one test and restores it afterwards.
class WorkingDirectory {
 public:
  // The old directory is saved before the change, as the initialiser runs first. The working
  // directory belongs to the whole process, so keep one guard per scope and declare it after the
  // TempDir: it is then destroyed first, and the process has left the directory before the TempDir
  // goes.
  explicit WorkingDirectory(const std::string& directory)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved_); }
  // A copy would restore the directory a second time, at some other moment.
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
  // The link's target is relative to d, so it leads to c/.tolvar.toml; a link to a regular file
  // counts as one.
  ASSERT_EQ(::symlink("../c/.tolvar.toml", (dir.path() + "/d/.tolvar.toml").c_str()), 0);
  // Discovery starts from the working directory as the system reports it.
  const std::string root = std::filesystem::canonical(dir.path()).string();

  {
    // The search passes the directory in a/b and finds nothing in a, so the file at the root is
    // used. Its relative import path is joined onto the root, not onto the working directory, and
    // the absolute one is kept.
    const WorkingDirectory cwd(root + "/a/b");
    const LoadedConfig loaded = load_config(std::nullopt);
    EXPECT_TRUE(loaded.config.warnings_as_errors);
    EXPECT_EQ(loaded.resolved_import_paths, (std::vector<std::string>{root + "/lib", "/abs"}));
  }
  // A broken file ends the search: going on to the root would set warnings_as_errors and give
  // import paths. From d/e the search climbs one level and meets the link to the same broken file.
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
  // The directory part of the name is put in front as text, without resolving "./" or "..":
  // "./conf/a.toml" and "../shared" give "./conf/../shared". An empty entry gives the directory
  // with its slash, and a bare file name adds nothing in front.
  const std::vector<std::pair<std::string, Paths>> cases = {
      {"conf/a.toml", {"conf/src", "/abs/lib", "conf/../shared", "conf/"}},
      {"./conf/a.toml", {"./conf/src", "/abs/lib", "./conf/../shared", "./conf/"}},
      {"a.toml", {"src", "/abs/lib", "../shared", ""}},
      {dir.path() + "/a.toml",
       {dir.path() + "/src", "/abs/lib", dir.path() + "/../shared", dir.path() + "/"}},
  };
  for (const auto& [named, expected] : cases) {
    const LoadedConfig loaded = load_config(named);
    // Stays false only if the discovered file was not merged with the named one.
    EXPECT_FALSE(loaded.config.warnings_as_errors) << named;
    EXPECT_EQ(loaded.resolved_import_paths, expected) << named;
  }
}

TEST(LoadConfig, UnusableExplicitFilesGiveTheDefaults) {
  TempDir dir;
  // Falling back to discovery would pick this file up and set warnings_as_errors, so the checks
  // below would notice.
  dir.write(".tolvar.toml", "warnings_as_errors = true\n");
  // The invalid byte stands in a comment after valid settings, and still none of them may apply.
  dir.write("bad.toml", "warnings_as_errors = true\nimport_paths = [\"src\"]\n# \xff\n");
  dir.mkdir("conf");
  // An ordinary open for reading waits until a pipe has a writer, and this one never gets any, so
  // a loader that opened it that way would hang the test.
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
  // Runs one level below the configuration file, so the upward search is part of the test; without
  // path arguments the finding's path starts with "./".
  options.cwd = dir.path() + "/pkg";
  const std::string finding = "./app.py:2:5: TOL-010 - assert is used outside test code [error]";
  // The last field says whether TOL-010 is reported. --strict overrides the file's false, and a
  // rule name in lower case switches nothing off.
  const std::vector<std::tuple<std::string, std::vector<std::string>, bool>> cases = {
      {"[rules]\nTOL-010 = false\n", {}, false},
      {"[rules]\nTOL-010 = false\n", {"--strict"}, true},
      {"[rules]\ntol-010 = false\n", {}, true},
      {"[rules]\nTOL-010 = true\n", {}, true},
      // Dots in a comment nest nothing.
      {"[rules]\nTOL-010 = false\n# " + std::string(10001, '.') + "\n", {}, false},
      // The whole file is rejected, its rules map with it.
      {"warnings_as_errors = \"true\"\n[rules]\nTOL-010 = false\n", {}, true},
  };
  for (const auto& [document, args, reported] : cases) {
    dir.write(".tolvar.toml", document);
    const RunResult result = run_tolvar(args, options);
    EXPECT_EQ(result.out.find(finding) != std::string::npos, reported) << document << result.out;
    EXPECT_EQ(result.status, reported ? 2 : 0) << document;
    // Usage errors end with status 2 as well, so the empty standard error shows that the status
    // comes from the finding.
    EXPECT_EQ(result.err, "") << document;
  }
}

// A configuration over 1 MiB is unreadable, so the defaults apply; an endless
// device is not read to its end, and no allocation failure ends the run (the
// memory limit is left out under AddressSanitizer, which reserves terabytes of
// address space).
TEST(ConfigBinary, OversizedOrEndlessConfigurationsGiveTheDefaults) {
  TempDir dir;
  dir.write("app.py", "assert x\n");
  // Ends with an open comment, so the padding added below changes the size but not the settings.
  const std::string document = "[rules]\nTOL-010 = false\n#";
  const std::size_t mebibyte = std::size_t{1} << 20;
  // The line feed is part of the size: 25 bytes of document, 1048550 dots and 1 line feed make
  // 1048576. The next file has one dot more and is thus a single byte over the limit.
  dir.write("exact.toml", document + std::string(mebibyte - document.size() - 1, '.') + "\n");
  dir.write("over.toml", document + std::string(mebibyte - document.size(), '.') + "\n");
  RunOptions options;
  options.cwd = dir.path();
#if !defined(__SANITIZE_ADDRESS__)
  // The shell's ulimit counts in KiB, so this allows 1 GiB of address space.
  options.ulimits = {"-v 1048576"};
#endif
  const std::string finding =
      "app.py:1:1: TOL-010 - assert is used outside test code [error]\n"
      "  recommendation: Raise an explicit exception instead of assert in non-test code.\n";
  // The flag says whether the finding appears: only a file that was read can switch the rule off,
  // so a finding means that the defaults were used.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"exact.toml", false},
      {"over.toml", true},
      {"/dev/zero", true},
  };
  for (const auto& [config, reported] : cases) {
    const RunResult result = run_tolvar({"--config", config, "app.py"}, options);
    EXPECT_EQ(result.out, reported ? finding : "") << config;
    EXPECT_EQ(result.err, "") << config;
    EXPECT_EQ(result.status, reported ? 2 : 0) << config;
  }
}

}  // namespace
}  // namespace tolvar
