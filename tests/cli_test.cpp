// The command line through the real binary: help, version, usage errors.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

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
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--config"}, {"--strict=yes"}, {"--json=1"}, {"-x"}};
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

TEST(CommandLine, EmptyDirectoryPrintsNothing) {
  TempDir dir;
  RunOptions options;
  options.cwd = dir.path();
  const RunResult text = run_tolvar({}, options);
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, 0);
  const RunResult json = run_tolvar({"--json", "--include-header"}, options);
  EXPECT_EQ(json.out, "[]\n");
  EXPECT_EQ(json.status, 0);
}

}  // namespace
}  // namespace tolvar::testing
