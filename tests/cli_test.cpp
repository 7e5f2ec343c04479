// The command line through the real binary: help, version, usage errors.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// The whole output is compared, so a new version number has to be changed here too.
TEST(CommandLine, VersionPrintsNameAndVersion) {
  const RunResult result = run_tolvar({"--version"});
  EXPECT_EQ(result.out, "tolvar 0.4.0\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(CommandLine, HelpListsEveryOption) {
  for (const char* flag : {"-h", "--help"}) {
    const RunResult result = run_tolvar({flag});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Looking for pieces leaves the layout between them free, but a help text that wraps inside
    // one of these pieces fails.
    for (const char* text :
         {"Opinionated Python static analysis", "PATHS",
          "Files or directories to analyze (defaults to current directory)", "--strict",
          "Enable every rule and treat warnings as errors", "--json",
          "Emit machine-readable diagnostics", "--include-header",
          "Prepend guidance for reading and suppressing diagnostics", "--config CONFIG",
          "Use this configuration file instead of discovering .tolvar.toml"}) {
      EXPECT_NE(result.out.find(text), std::string::npos) << text;
    }
  }
}

TEST(CommandLine, UsageErrorsGoToStandardErrorWithStatusTwo) {
  // An unknown long option, an option without its value, two flags given a value, and an unknown
  // short option. Only the presence of a message is checked here; the next test pins the wording
  // for similar mistakes.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--config"}, {"--strict=yes"}, {"--json=1"}, {"-x"}};
  // An empty directory gives no output and status 0 on a normal run, so a wrongly accepted
  // argument shows up in the status.
  TempDir dir;
  for (const auto& args : cases) {
    RunOptions options;
    options.cwd = dir.path();
    const RunResult result = run_tolvar(args, options);
    EXPECT_EQ(result.status, 2) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_NE(result.err, "") << args[0];
  }
}

// Arguments that the parser would take for a path or for a flag without a
// value: its own messages, status 2, nothing analysed.
TEST(CommandLine, MisspelledOptionsAndFlagValuesAreUsageErrors) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"---strict"}, "The following argument was not expected: ---strict"},
      {{"a.py", "--!json"}, "The following argument was not expected: --!json"},
      {{"--json="}, "json was given a disallowed flag override"},
      {{"--strict="}, "strict was given a disallowed flag override"},
      {{"--include-header="}, "include-header was given a disallowed flag override"},
      {{"--help="}, "help was given a disallowed flag override"},
      {{"--version=0"}, "version was given a disallowed flag override"},
  };
  TempDir dir;
  // This file holds a finding, and a run without paths analyses the current directory, so an empty
  // output below shows that nothing was analysed.
  dir.write("a.py", "assert x\n");
  RunOptions options;
  options.cwd = dir.path();
  for (const auto& [args, message] : cases) {
    const RunResult result = run_tolvar(args, options);
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.err, message + "\nRun with --help for more information.\n") << args[0];
    EXPECT_EQ(result.status, 2) << args[0];
  }
}

// --config takes the next argument whatever it looks like, or the text after
// "=", even an empty one; after a lone "--" every argument is a path.
TEST(CommandLine, ConfigValuesAndPathsAfterADoubleDash) {
  TempDir dir;
  // The discovered file switches TOL-010 off, so the finding tells which configuration was used:
  // absent with the discovered or named file, present when --config names something unusable and
  // the defaults apply.
  dir.write(".tolvar.toml", "[rules]\nTOL-010 = false\n");
  dir.write("a.py", "assert x\n");
  // A file with the name of a misspelled option shows that "--" really turns such an argument into
  // a path.
  dir.write("---strict", "assert y\n");
  RunOptions options;
  options.cwd = dir.path();
  // Starts at the colon so that each case can put its own path in front.
  const std::string finding =
      ":1:1: TOL-010 - assert is used outside test code [error]\n"
      "  recommendation: Raise an explicit exception instead of assert in non-test code.\n";
  // In the case with "--json" after "--", that word is a path that does not exist: it gives a
  // message on standard error but leaves the status at 0, as the other path has its only finding
  // switched off.
  const struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {{"a.py"}, "", "", 0},
      {{"--config=.tolvar.toml", "a.py"}, "", "", 0},
      {{"--config=", "a.py"}, "a.py" + finding, "", 2},
      {{"--config", "", "a.py"}, "a.py" + finding, "", 2},
      {{"--config", "--json", "a.py"}, "a.py" + finding, "", 2},
      {{"--", "---strict", "--json"},
       "",
       "tolvar: cannot read --json: No such file or directory (os error 2)\n",
       0},
      {{"--config=", "--", "---strict"}, "---strict" + finding, "", 2},
  };
  for (const auto& c : cases) {
    const RunResult result = run_tolvar(c.args, options);
    // The argument count tells apart the two cases that begin with "--config=".
    EXPECT_EQ(result.out, c.out) << c.args[0] << " " << c.args.size();
    EXPECT_EQ(result.err, c.err) << c.args[0] << " " << c.args.size();
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args.size();
  }
}

TEST(CommandLine, EmptyDirectoryPrintsNothing) {
  TempDir dir;
  RunOptions options;
  options.cwd = dir.path();
  const RunResult text = run_tolvar({}, options);
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, 0);
  const RunResult json = run_tolvar({"--json", "--include-header"}, options);
  // JSON output stays a valid document with no findings, and the header adds nothing to it.
  EXPECT_EQ(json.out, "[]\n");
  EXPECT_EQ(json.status, 0);
}

}  // namespace
}  // namespace tolvar::testing
