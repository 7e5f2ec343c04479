// The whole run through the real binary: discovery, emission, sorting, both
// report forms, the exit status and a failing standard output.
#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// Each test fills a temporary directory with small Python files, and sometimes a .tolvar.toml,
// runs tolvar there, and compares the captured output, error text and exit status with exact
// expected values. Most inputs use a bare assert, whose finding tol010() spells out, while in()
// points the run at the directory. The statuses form a scale: 0 for a run with nothing to fail on,
// 1 for warnings that strictness turns into a failure, and 2 for an error finding or a report that
// cannot be written.
constexpr const char* TOL010_RECOMMENDATION =
    "  recommendation: Raise an explicit exception instead of assert in non-test code.\n";

// Takes the position as path:line:column and returns the complete two-line entry with its final
// newline, so several calls can be added together to give a whole report.
std::string tol010(const std::string& where) {
  return where + ": TOL-010 - assert is used outside test code [error]\n" + TOL010_RECOMMENDATION;
}

RunOptions in(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path();
  return options;
}

TEST(Pipeline, TextReportIsSortedAcrossFilesWithHeader) {
  TempDir dir;
  dir.write("b.py", "assert b\n");
  dir.write(
      "a.py",
      "x = 1\nif x:\n    assert a  # noqa\n    assert c\nassert d  # tolvar: ignore[TOL-010]\n");
  // b.py is reached twice, by name and through the dot, and both spellings are kept. It comes
  // first in the arguments but last in the report, since "./" sorts before "b".
  const RunResult result = run_tolvar({"--include-header", "b.py", "."}, in(dir));
  EXPECT_EQ(result.out,
            std::string("tolvar diagnostics\n"
                        "Suppress a finding on its line with `# noqa`, or selected codes with\n"
                        "`# tolvar: ignore[TOL-003,TOL-010]`. For TOL-003 nested imports, use\n"
                        "`# NOTE: reason` immediately above one import or an import group; "
                        "blank lines\n"
                        "do not end that group.\n\n") +
                tol010("./a.py:4:5") + tol010("./b.py:1:1") + tol010("b.py:1:1"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 2);
}

TEST(Pipeline, JsonEscapesOddPathsAndIgnoresHeader) {
  TempDir dir;
  dir.write("q\"b\\s\tt.py", "assert x\n");
  const RunResult result = run_tolvar({"--json", "--include-header"}, in(dir));
  EXPECT_EQ(result.out,
            "[\n"
            "  {\n"
            "    \"path\": \"./q\\\"b\\\\s\\tt.py\",\n"
            "    \"line\": 1,\n"
            "    \"column\": 1,\n"
            "    \"code\": \"TOL-010\",\n"
            "    \"name\": \"assert-in-production\",\n"
            "    \"severity\": \"error\",\n"
            "    \"message\": \"assert is used outside test code\",\n"
            "    \"recommendation\": \"Raise an explicit exception instead of assert in "
            "non-test code.\"\n"
            "  }\n"
            "]\n");
  EXPECT_EQ(result.status, 2);
}

TEST(Pipeline, RulesMapSwitchesOffUnlessStrict) {
  // Strict overrides a rule switched off, and a lower-case code switches nothing off. In the last
  // case warnings_as_errors is a string instead of a boolean, and the false set for TOL-010 then
  // has no effect either.
  const struct {
    const char* toml;
    std::vector<std::string> args;
    bool reported;
  } cases[] = {
      {"[rules]\nTOL-010 = false\n", {}, false},
      {"[rules]\nTOL-010 = false\n", {"--strict"}, true},
      {"[rules]\ntol-010 = false\n", {}, true},
      {"[rules]\nTOL-010 = true\n", {}, true},
      {"warnings_as_errors = \"true\"\n[rules]\nTOL-010 = false\n", {}, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write(".tolvar.toml", c.toml);
    dir.write("m.py", "assert x\n");
    const RunResult result = run_tolvar(c.args, in(dir));
    EXPECT_EQ(result.out, c.reported ? tol010("./m.py:1:1") : "") << c.toml;
    EXPECT_EQ(result.status, c.reported ? 2 : 0) << c.toml;
  }
}

TEST(Pipeline, WarningsOnlyExitWithOneUnderStrictOrWarningsAsErrors) {
  // The position is that of the if statement. The entry keeps its [warning] label in every case
  // below, because strictness changes the exit status and not the report.
  const std::string warning =
      "./w.py:2:5: TOL-001 - function immediately returns based on a predicate [warning]\n"
      "  recommendation: Move the predicate to the caller so this function always performs "
      "work.\n";
  // Either switch alone gives 1, and --strict still wins when the file says false.
  const struct {
    const char* toml;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"", {}, 0},
      {"", {"--strict"}, 1},
      {"warnings_as_errors = true\n", {}, 1},
      {"warnings_as_errors = false\n", {"--strict"}, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write(".tolvar.toml", c.toml);
    dir.write("w.py", "def f(x):\n    if x:\n        return\n");
    const RunResult result = run_tolvar(c.args, in(dir));
    EXPECT_EQ(result.out, warning) << c.toml;
    EXPECT_EQ(result.status, c.status) << c.toml;
  }
}

TEST(Pipeline, UnreadableFileIsReportedAndTheRunGoesOn) {
  TempDir dir;
  // The byte 0xFF cannot occur in valid UTF-8, so this file exists but fails when its text is
  // decoded.
  dir.write("bad.py", "assert \xFF\n");
  dir.write("sub/good.py", "assert x\n");
  // Errors come out in argument order, and naming sub twice reports its finding twice: repeated
  // arguments are not merged.
  const RunResult result = run_tolvar({"bad.py", "sub", "missing.py", "sub"}, in(dir));
  EXPECT_EQ(result.err,
            "tolvar: cannot read bad.py: stream did not contain valid UTF-8\n"
            "tolvar: cannot read missing.py: No such file or directory (os error 2)\n");
  EXPECT_EQ(result.out, tol010("sub/good.py:1:1") + tol010("sub/good.py:1:1"));
  EXPECT_EQ(result.status, 2);
}

TEST(Pipeline, FailingStandardOutputIsAnError) {
  TempDir dir;
  dir.write("m.py", "assert x\n");
  RunOptions options = in(dir);
  // On Linux each write to /dev/full fails with "no space left on device", which gives a failing
  // output without filling a disk.
  options.stdout_path = "/dev/full";
  for (const char* mode : {"--json", "--strict"}) {
    const RunResult result = run_tolvar({mode}, options);
    EXPECT_EQ(result.status, 2);
    // The assert finding alone would already give status 2, so it is this message that shows the
    // failed write was noticed.
    EXPECT_EQ(result.err, "tolvar: cannot write the report: No space left on device\n");
  }
  // A reader that has gone (tolvar | head -1) is a failed write too, not a
  // death by SIGPIPE.
  RunOptions closed = in(dir);
  closed.stdout_reader_gone = true;
  const RunResult broken_pipe = run_tolvar({}, closed);
  EXPECT_EQ(broken_pipe.err, "tolvar: cannot write the report: Broken pipe\n");
  EXPECT_EQ(broken_pipe.status, 2);
  // An empty report writes nothing, so there is nothing to fail.
  TempDir empty;
  RunOptions quiet = in(empty);
  quiet.stdout_path = "/dev/full";
  EXPECT_EQ(run_tolvar({}, quiet).status, 0);
}

}  // namespace
}  // namespace tolvar::testing
