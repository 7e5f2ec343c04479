// tolvar-report under stress: outputs that go away or fill up, reports too
// large for the machine, sources read in alternation, a step summary that
// cannot be written. The real binary, exact bytes and status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string FIXTURES = TOLVAR_FIXTURES;
const std::string GOLDEN_REPORT = FIXTURES + "/golden.expected.json";

RunResult run_report(const std::vector<std::string>& args, RunOptions options = {}) {
  options.environment.insert(options.environment.begin(), {"GITHUB_STEP_SUMMARY", "NO_COLOR"});
  return run_program(TOLVAR_REPORT_BINARY, args, options);
}

std::string finding_json(const std::string& path, std::size_t line, const std::string& message) {
  return R"({"path": ")" + path + R"(", "line": )" + std::to_string(line) +
         R"(, "column": 5, "code": "TOL-010", "name": "assert-in-production", )"
         R"("severity": "error", "message": ")" +
         message +
         R"(", "recommendation": "Raise an explicit exception instead of assert in )"
         R"(non-test code."})";
}

TEST(ReportToolOutput, AReaderThatGoesAwayIsAWriteErrorWithItsReason) {
  RunOptions gone;
  gone.stdout_reader_gone = true;
  const RunResult piped = run_report({"--format", "github", GOLDEN_REPORT}, gone);
  EXPECT_EQ(piped.err, "tolvar-report: cannot write standard output: Broken pipe\n");
  EXPECT_EQ(piped.status, 2);

  // The sources are missing here, so reading them fails before the write
  // does: the reason must still be the write's.
  const TempDir dir;
  dir.write("report.json", "[" + finding_json("gone.py", 1, "m") + "]");
  RunOptions full;
  full.cwd = dir.path();
  full.stdout_path = "/dev/full";
  const RunResult filled = run_report({"--format", "github", "report.json"}, full);
  EXPECT_EQ(filled.err, "tolvar-report: cannot write standard output: No space left on device\n");
  EXPECT_EQ(filled.status, 2);
}

TEST(ReportToolOutput, AStepSummaryThatCannotBeWrittenLeavesEveryOutputUnwritten) {
  RunOptions options;
  options.environment = {"GITHUB_STEP_SUMMARY=/nonexistent/dir/summary.md"};
  const RunResult result =
      run_program(TOLVAR_REPORT_BINARY, {"--format", "github", GOLDEN_REPORT}, options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "tolvar-report: cannot write /nonexistent/dir/summary.md: No such file or directory\n");
  EXPECT_EQ(result.status, 2);
}

TEST(ReportToolInputBounds, AReportOverFourGibibytesIsRefusedAtOnce) {
  const TempDir dir;
  const std::string big = dir.write("big.json", "");
  ASSERT_EQ(::truncate(big.c_str(), (off_t{4} << 30) + 1), 0);  // sparse: no disk used
  RunOptions options;
  options.cwd = dir.path();
  const RunResult result = run_report({"--format", "sarif", "big.json"}, options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "tolvar-report: big.json is larger than 4 GiB, more than any tolvar report\n");
  EXPECT_EQ(result.status, 2);
  // Bytes without end are no report either, and end at once.
  const RunResult zeros = run_report({"--format", "sarif", "/dev/zero"}, options);
  EXPECT_EQ(zeros.status, 2);
  EXPECT_TRUE(zeros.err.starts_with("tolvar-report: /dev/zero is not a tolvar JSON report: "));
}

// AddressSanitizer reserves far more address space than the limit allows.
#if !defined(__SANITIZE_ADDRESS__)
TEST(ReportToolInputBounds, RunningOutOfMemoryIsOneLineNeverAnAbort) {
  const TempDir dir;
  {
    std::ofstream report(dir.path() + "/huge.json", std::ios::binary);
    report << "[" << finding_json("a.py", 1, std::string(300 << 20, 'm')) << "]";
  }
  RunOptions options;
  options.cwd = dir.path();
  options.ulimits = {"-v 400000"};  // KiB
  const RunResult result = run_report({"--format", "statistics", "huge.json"}, options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tolvar-report: out of memory\n");
  EXPECT_EQ(result.status, 2);
}
#endif

// Findings that alternate between two large files: each file is read once,
// not once per finding (that took over ten seconds here).
TEST(ReportToolSources, EachSourceIsReadOnceWhenPathsAlternate) {
  const TempDir dir;
  std::string source;
  for (int line = 0; line < 150'000; ++line)
    source += "    assert x_" + std::to_string(line) + "\n";
  dir.write("a.py", source);
  dir.write("b.py", source);
  std::string report = "[";
  for (std::size_t i = 0; i < 2000; ++i)
    report += (i == 0 ? "" : ",") + finding_json(i % 2 == 0 ? "a.py" : "b.py", 1 + i * 70, "m");
  dir.write("report.json", report + "]");
  RunOptions options;
  options.cwd = dir.path();
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = run_report({"--format", "sarif", "report.json"}, options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

}  // namespace
}  // namespace tolvar::testing
