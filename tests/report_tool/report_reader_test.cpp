// Reading tolvar's JSON report back: every way a report can be wrong gives
// one reason, and nothing deeper than a report is ever built.
#include "report_tool/report_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tolvar::report_tool {
namespace {

std::string finding_with(const std::string& replaced, const std::string& by) {
  std::string finding =
      R"({"path": "a.py", "line": 3, "column": 5, "code": "TOL-010", )"
      R"("name": "assert-in-production", "severity": "error", "message": "m", )"
      R"("recommendation": "Raise an explicit exception instead of assert in non-test code."})";
  if (!replaced.empty()) finding.replace(finding.find(replaced), replaced.size(), by);
  return finding;
}

std::string reason_of(const std::string& text) {
  const auto read = read_report(text);
  const auto* error = std::get_if<ReadError>(&read);
  return error == nullptr ? "(read)" : error->reason;
}

TEST(ReportReader, ReadsEveryField) {
  const auto read = read_report("[" + finding_with("", "") + "]");
  ASSERT_TRUE(std::holds_alternative<Findings>(read)) << std::get<ReadError>(read).reason;
  const Finding& finding = std::get<Findings>(read).at(0);
  EXPECT_EQ(finding.path, "a.py");
  EXPECT_EQ(finding.line, 3U);
  EXPECT_EQ(finding.column, 5U);
  EXPECT_EQ(finding.rule->code, "TOL-010");
  EXPECT_EQ(finding.severity, Severity::Error);
  EXPECT_EQ(finding.message, "m");
  EXPECT_EQ(std::get<Findings>(read_report(" [] \n")).size(), 0U);
}

TEST(ReportReader, RefusesWhatTolvarNeverWrites) {
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"",
       "parse error at line 1, column 1: syntax error while parsing value - unexpected end "
       "of input; expected '[', '{', or a literal"},
      {"{}", "expected an array of finding objects, found an object"},
      {"[1]", "expected an array of finding objects, found a number"},
      {"[[]]", "expected an array of finding objects, found an array"},
      {"[" + finding_with("\"m\"", "[\"m\"]") + "]", "finding 1: \"message\" is an array"},
      {"[" + finding_with("\"line\": 3", "\"line\": \"3\"") + "]",
       "finding 1: \"line\" must be a number"},
      {"[" + finding_with("\"line\": 3", "\"line\": -3") + "]",
       "finding 1: \"line\" is a negative number"},
      {"[" + finding_with("\"column\": 5", "\"column\": 0") + "]",
       "finding 1: \"column\" must be at least 1"},
      {"[" + finding_with("\"column\": 5", "\"column\": 5.5") + "]",
       "finding 1: \"column\" is a fraction"},
      {"[" + finding_with("\"path\": \"a.py\"", "\"path\": 7") + "]",
       "finding 1: \"path\" must be a string"},
      {"[" + finding_with("\"path\": \"a.py\", ", "") + "]", "finding 1: \"path\" is missing"},
      {"[" + finding_with("\"path\": \"a.py\"", "\"path\": \"a\", \"path\": \"b\"") + "]",
       "finding 1: \"path\" appears twice"},
      {"[" + finding_with("\"path\"", "\"file\"") + "]", "finding 1: unknown key \"file\""},
      {"[" + finding_with("TOL-010", "TOL-999") + "]", "finding 1: \"code\" is no rule's code"},
      {"[" + finding_with("\"error\"", "\"fatal\"") + "]",
       "finding 1: \"severity\" must be \"error\" or \"warning\""},
      {"[" + finding_with("assert-in-production", "assert") + "]",
       "finding 1: name or recommendation differs from rule TOL-010's"},
      {"[" + finding_with("", "") + "," + finding_with("\"m\"", "null") + "]",
       "finding 2: \"message\" is null"},
      {"[" + finding_with("\"m\"", "\"\xC3\x28\"") + "]",
       "parse error at line 1, column 128: syntax error while parsing value - invalid string: "
       "ill-formed UTF-8 byte; last read: '\"\xC3\x28'"},
      {"[] []",
       "parse error at line 1, column 4: syntax error while parsing value - unexpected "
       "'['; expected end of input"},
  };
  for (const auto& [text, reason] : cases) EXPECT_EQ(reason_of(text), reason) << text;
}

TEST(ReportReader, DeepNestingStopsAtOnce) {
  EXPECT_EQ(reason_of(std::string(100'000, '[')),
            "expected an array of finding objects, found an array");
  EXPECT_EQ(reason_of("[" + std::string(100'000, '{')),
            "parse error at line 1, column 3: syntax error while parsing object key - unexpected "
            "'{'; expected string literal");
}

}  // namespace
}  // namespace tolvar::report_tool
