// tolvar-report end to end: the real binary on the golden report and on
// made-up trees, comparing standard output, standard error and the status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string FIXTURES = TOLVAR_FIXTURES;
const std::string GOLDEN_TREE = FIXTURES + "/golden";
const std::string GOLDEN_REPORT = FIXTURES + "/golden.expected.json";
const std::string DOCS_URL = "https://example.org/tolvar/docs/rules.md";

RunResult run_report(const std::vector<std::string>& args, RunOptions options = {}) {
  if (options.cwd.empty()) options.cwd = GOLDEN_TREE;
  // The tests must not depend on the CI service they run under.
  options.environment.insert(options.environment.begin(), {"GITHUB_STEP_SUMMARY", "NO_COLOR"});
  return run_program(TOLVAR_REPORT_BINARY, args, options);
}

TEST(ReportToolGolden, EveryFormatOfTheGoldenReport) {
  const struct {
    std::vector<std::string> args;
    std::string expected_file;
  } cases[] = {
      {{"--format", "sarif", "--docs-url", DOCS_URL}, "golden.report.sarif"},
      {{"--format", "github"}, "golden.report.github"},
      {{"--format", "gitlab"}, "golden.report.gitlab.json"},
      {{"--format", "junit"}, "golden.report.junit.xml"},
      {{"--format", "grouped"}, "golden.report.grouped.txt"},
      {{"--format", "grouped", "--color", "always"}, "golden.report.grouped-color.txt"},
      {{"--format", "statistics"}, "golden.report.statistics.txt"},
  };
  for (auto [args, expected_file] : cases) {
    args.push_back(GOLDEN_REPORT);
    const RunResult result = run_report(args);
    expect_golden(result.out, expected_file);
    EXPECT_EQ(result.err, "") << expected_file;
    EXPECT_EQ(result.status, 0) << expected_file;
  }
}

// tolvar's own forms are written by tolvar's writer: the golden report comes
// back byte for byte, and a severity that a report gives a finding is kept.
TEST(ReportToolInput, TolvarsOwnFormsAreTolvarsBytes) {
  const struct {
    std::string format;
    std::string expected_file;
  } golden[] = {{"json", "golden.expected.json"}, {"text", "golden.expected.txt"}};
  for (const auto& [format, expected_file] : golden) {
    const RunResult result = run_report({"--format", format, GOLDEN_REPORT});
    EXPECT_EQ(result.out, read_file(FIXTURES + "/" + expected_file)) << format;
    EXPECT_EQ(result.err, "") << format;
    EXPECT_EQ(result.status, 0) << format;
  }
  // The golden report's first finding with the other severity.
  nlohmann::ordered_json report = nlohmann::ordered_json::parse(read_file(GOLDEN_REPORT));
  nlohmann::ordered_json& first = report.at(0);
  const bool was_error = first.at("severity") == "error";
  first["severity"] = was_error ? "warning" : "error";
  RunOptions options;
  options.stdin_text = nlohmann::ordered_json::array({first}).dump(2) + "\n";
  const RunResult json = run_report({"--format", "json"}, options);
  EXPECT_EQ(json.out, *options.stdin_text);
  const RunResult text = run_report({"--format", "text"}, options);
  const std::string severity = was_error ? " [warning]\n" : " [error]\n";
  EXPECT_NE(text.out.find(first.at("message").get<std::string>() + severity), std::string::npos)
      << text.out;
}

TEST(ReportToolInput, StandardInputFileAndTolvarItselfGiveTheSameOutput) {
  const std::string expected = read_file(FIXTURES + "/golden.report.statistics.txt");
  RunOptions from_stdin;
  from_stdin.stdin_path = GOLDEN_REPORT;
  for (const auto& args : std::vector<std::vector<std::string>>{{"--format", "statistics"},
                                                                {"--format", "statistics", "-"}}) {
    const RunResult result = run_report(args, from_stdin);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.status, 0);
  }
  // After "--" the status is tolvar's: the golden tree has errors.
  const RunResult ran = run_report({"--format", "statistics", "--", "."});
  EXPECT_EQ(ran.out, expected);
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.status, 2);
  const RunResult warnings = run_report({"--format", "statistics", "--", "tests"});
  EXPECT_EQ(warnings.out,
            "3  TOL-006  pytest-expected-left   warning\n"
            "1  TOL-007  logging-dynamic-quote  warning\n");
  EXPECT_EQ(warnings.status, 0);
  const RunResult strict = run_report({"--format", "statistics", "--", "--strict", "tests"});
  EXPECT_EQ(strict.out, warnings.out);
  EXPECT_EQ(strict.status, 1);
}

TEST(ReportToolInput, TolvarsUsageErrorPassesThrough) {
  const RunResult result = run_report({"--format", "sarif", "--", "--no-such-option"});
  const RunResult tolvar = run_tolvar({"--json", "--no-such-option"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, tolvar.err);
  EXPECT_EQ(result.status, 2);
}

TEST(ReportToolErrors, OneLineNoOutputStatusTwo) {
  const TempDir dir;
  dir.write("object.json", "{}");
  dir.write("deep.json", std::string(100'000, '['));
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--format", "sarif", "object.json"},
       "tolvar-report: object.json is not a tolvar JSON report: expected an array of finding "
       "objects, found an object\n"},
      {{"--format", "gitlab", "deep.json"},
       "tolvar-report: deep.json is not a tolvar JSON report: expected an array of finding "
       "objects, found an array\n"},
      {{"--format", "junit", "missing.json"},
       "tolvar-report: cannot read missing.json: No such file or directory\n"},
      {{"--format", "junit", "."}, "tolvar-report: cannot read .: Is a directory\n"},
      {{"--format", "grouped", "--output", "no/such/dir", GOLDEN_REPORT},
       "tolvar-report: cannot write no/such/dir: No such file or directory\n"},
      {{"--format", "grouped", "--output", "/dev/full", GOLDEN_REPORT},
       "tolvar-report: cannot write /dev/full: No space left on device\n"},
  };
  for (const auto& [args, err] : cases) {
    RunOptions options;
    options.cwd = dir.path();
    const RunResult result = run_report(args, options);
    EXPECT_EQ(result.out, "") << err;
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.status, 2) << err;
  }
}

TEST(ReportToolErrors, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {GOLDEN_REPORT},
      {"--format", "html", GOLDEN_REPORT},
      {"--format", "0", GOLDEN_REPORT},  // a name, never its number
      {"--format", "grouped", "--color", "sometimes", GOLDEN_REPORT},
      {"--format", "grouped", "--bogus", GOLDEN_REPORT},
      {"--format", "grouped", GOLDEN_REPORT, "--", "."},
  };
  for (const auto& args : cases) {
    const RunResult result = run_report(args);
    EXPECT_EQ(result.out, "") << args.at(1);
    EXPECT_NE(result.err.find("Run with --help for more information."), std::string::npos)
        << result.err;
    EXPECT_EQ(result.status, 2) << args.at(1);
  }
}

TEST(ReportToolGolden, GithubStepSummaryIsAppended) {
  const TempDir dir;
  const std::string summary = dir.write("summary.md", "earlier step\n");
  RunOptions options;
  options.environment = {"GITHUB_STEP_SUMMARY=" + summary};
  options.cwd = GOLDEN_TREE;
  const RunResult result =
      run_program(TOLVAR_REPORT_BINARY, {"--format", "github", GOLDEN_REPORT}, options);
  EXPECT_EQ(result.out, read_file(FIXTURES + "/golden.report.github"));
  EXPECT_EQ(result.status, 0);
  const std::string appended = read_file(summary);
  ASSERT_TRUE(appended.starts_with("earlier step\n")) << appended;
  expect_golden(appended.substr(13), "golden.report.github-summary.md");
}

std::vector<std::string> gitlab_fingerprints(const TempDir& dir) {
  RunOptions options;
  options.cwd = dir.path();
  const RunResult result = run_report({"--format", "gitlab", "--", "."}, options);
  std::vector<std::string> prints;
  for (const auto& issue : nlohmann::json::parse(result.out))
    prints.push_back(issue.at("fingerprint").get<std::string>());
  return prints;
}

TEST(ReportToolGitlab, FingerprintsAreUniqueAndFollowMovedCode) {
  const TempDir dir;
  dir.write("a.py", "def f(v):\n    assert v\n    assert v\n");
  const std::vector<std::string> before = gitlab_fingerprints(dir);
  ASSERT_EQ(before.size(), 2U);
  EXPECT_NE(before[0], before[1]);
  dir.write("a.py", "\n\ndef f(v):\n    assert v\n    assert v\n");
  EXPECT_EQ(gitlab_fingerprints(dir), before);
  dir.write("a.py", "def f(v):\n    assert v\n    assert v, 'edited'\n");
  EXPECT_NE(gitlab_fingerprints(dir)[1], before[1]);
}

// A file whose path needs escaping everywhere, and a line with characters
// outside the Basic Multilingual Plane before the finding.
class OddPath : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("a, b: c/100% \xC3\xBC.py",
               "def check(value):\n    s = '\xF0\x9D\x92\xB3\xF0\x9D\x92\xB3'; assert value\n");
  }
  RunResult run(const std::vector<std::string>& format_args) {
    std::vector<std::string> args = format_args;
    args.insert(args.end(), {"--", "."});
    RunOptions options;
    options.cwd = dir_.path();
    return run_report(args, options);
  }
  TempDir dir_;
};

TEST_F(OddPath, ColumnsCountCharactersAndPathsAreEscaped) {
  const RunResult tolvar_report = run({"--format", "github"});
  EXPECT_EQ(tolvar_report.out,
            "::error file=a%2C b%3A c/100%25 \xC3\xBC.py,line=2,col=17,title=TOL-010 "
            "assert-in-production::assert is used outside test code\n");
  EXPECT_EQ(tolvar_report.status, 2);

  const RunResult sarif = run({"--format", "sarif"});
  EXPECT_NE(sarif.out.find("\"uri\": \"a%2C%20b%3A%20c/100%25%20%C3%BC.py\""), std::string::npos)
      << sarif.out;
  EXPECT_NE(sarif.out.find("\"startColumn\": 17"), std::string::npos);

  EXPECT_EQ(run({"--format", "grouped"}).out,
            "a, b: c/100% \xC3\xBC.py\n"
            "  2:15  error    TOL-010  assert is used outside test code\n"
            "      |     s = '\xF0\x9D\x92\xB3\xF0\x9D\x92\xB3'; assert value\n"
            "      |               ^\n"
            "\n"
            "Recommendations\n"
            "  TOL-010 assert-in-production: Raise an explicit exception instead of assert in "
            "non-test code.\n"
            "\n"
            "1 error, 0 warnings in 1 file\n");
}

TEST(ReportToolJunit, OneFailurePerFileAndAPassingCaseForACleanRun) {
  const TempDir dir;
  dir.write("a.py", "def f(v):\n    assert v\n    assert v\n");
  RunOptions options;
  options.cwd = dir.path();
  EXPECT_EQ(run_report({"--format", "junit", "--", "."}, options).out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<testsuites name=\"tolvar\" tests=\"1\" failures=\"1\" errors=\"0\">\n"
            "  <testsuite name=\"tolvar\" tests=\"1\" failures=\"1\" errors=\"0\" skipped=\"0\">\n"
            "    <testcase classname=\"tolvar\" name=\"a.py\" file=\"a.py\">\n"
            "      <failure message=\"2 errors, 0 warnings\" type=\"error\">"
            "a.py:2:5: TOL-010 assert-in-production [error]\n"
            "assert is used outside test code\n"
            "recommendation: Raise an explicit exception instead of assert in non-test code.\n"
            "\n"
            "a.py:3:5: TOL-010 assert-in-production [error]\n"
            "assert is used outside test code\n"
            "recommendation: Raise an explicit exception instead of assert in non-test code.\n"
            "</failure>\n"
            "    </testcase>\n"
            "  </testsuite>\n"
            "</testsuites>\n");
  options.stdin_text = "[]\n";
  EXPECT_EQ(run_report({"--format", "junit"}, options).out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<testsuites name=\"tolvar\" tests=\"1\" failures=\"0\" errors=\"0\">\n"
            "  <testsuite name=\"tolvar\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"0\">\n"
            "    <testcase classname=\"tolvar\" name=\"no findings\"/>\n"
            "  </testsuite>\n"
            "</testsuites>\n");
}

TEST(ReportToolFallback, UnreadableSourceKeepsTheByteColumn) {
  const TempDir dir;
  const std::string report = dir.write(
      "report.json",
      R"([{"path": "gone.py", "line": 2, "column": 7, "code": "TOL-010", )"
      R"("name": "assert-in-production", "severity": "error", "message": "m", )"
      R"("recommendation": "Raise an explicit exception instead of assert in non-test code."}])");
  RunOptions options;
  options.cwd = dir.path();
  EXPECT_EQ(run_report({"--format", "grouped", "report.json"}, options).out,
            "gone.py\n"
            "  2:7  error    TOL-010  m\n"
            "\n"
            "Recommendations\n"
            "  TOL-010 assert-in-production: Raise an explicit exception instead of assert in "
            "non-test code.\n"
            "\n"
            "1 error, 0 warnings in 1 file\n");
  const RunResult sarif = run_report({"--format", "sarif", "report.json"}, options);
  EXPECT_NE(sarif.out.find("\"startColumn\": 7\n"), std::string::npos) << sarif.out;
  EXPECT_NE(sarif.out.find("\"startColumnCountsBytes\": true"), std::string::npos);
}

// The SARIF of the golden report and of the odd path against the published
// SARIF 2.1.0 schema (tests/sarif, installed by scripts/install-deps).
TEST(ReportToolSarif, ValidatesAgainstTheSchema) {
  const TempDir dir;
  RunOptions golden;
  golden.stdout_path = dir.write("golden.sarif", "");
  run_report({"--format", "sarif", "--docs-url", DOCS_URL, GOLDEN_REPORT}, golden);
  dir.write("src/caf\xC3\xA9 100%.py", "def f(v):\n    x = '\xF0\x9D\x92\xB3'; assert v\n");
  RunOptions odd;
  odd.cwd = dir.path();
  odd.stdout_path = dir.write("odd.sarif", "");
  EXPECT_EQ(run_report({"--format", "sarif", "--", "src"}, odd).status, 2);
  odd.stdout_path.clear();
  const RunResult empty = run_report(
      {"--format", "sarif", "--output", dir.path() + "/empty.sarif", "--", "src/none.py"}, odd);
  EXPECT_EQ(empty.status, 0);

  // An absolute path is a file: URI without a base, and a rule reference
  // typed with a space is encoded.
  // (Written by hand: under the test's temporary directory tolvar would
  // take the file for test code.)
  dir.write("absolute.json",
            R"([{"path": ")" + dir.path() + "/src/caf\xC3\xA9 100%.py" +
                R"(", "line": 2, "column": 12, "code": "TOL-010", )"
                R"("name": "assert-in-production", "severity": "error", "message": "m", )"
                R"("recommendation": "Raise an explicit exception instead of assert in )"
                R"(non-test code."}])");
  odd.stdout_path = dir.write("absolute.sarif", "");
  run_report(
      {"--format", "sarif", "--docs-url", "https://example.org/my docs/rules.md", "absolute.json"},
      odd);
  const std::string absolute = read_file(odd.stdout_path);
  EXPECT_NE(absolute.find("\"uri\": \"file://" + dir.path() + "/src/caf%C3%A9%20100%25.py\"\n"),
            std::string::npos)
      << absolute;
  EXPECT_EQ(absolute.find("uriBaseId\": \"%SRCROOT%"), std::string::npos);
  EXPECT_NE(absolute.find("\"helpUri\": \"https://example.org/my%20docs/rules.md#tol-001-"),
            std::string::npos);
  EXPECT_NE(absolute.find("\"informationUri\": \"https://example.org/my%20docs/rules.md\""),
            std::string::npos);

  const RunResult validated = run_program(
      "node", {TOLVAR_SARIF_VALIDATOR, dir.path() + "/golden.sarif", dir.path() + "/odd.sarif",
               dir.path() + "/empty.sarif", dir.path() + "/absolute.sarif"});
  EXPECT_EQ(validated.err, "");
  EXPECT_EQ(validated.status, 0);
}

}  // namespace
}  // namespace tolvar::testing
