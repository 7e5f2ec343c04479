// Report bytes, ordering of findings and the exit status.
#include "report/report.h"

#include <gtest/gtest.h>

#include "cli/analysis.h"
#include "rules/rule_context.h"

namespace tolvar {
namespace {

Diagnostic finding(std::string path, std::uint64_t line, std::uint64_t column, std::string code,
                   std::string message = "m") {
  const RuleInfo& rule = lookup_rule(code);
  return Diagnostic{std::move(path),
                    line,
                    column,
                    std::move(code),
                    std::string(rule.name),
                    rule.severity,
                    std::move(message),
                    std::string(rule.recommendation)};
}

TEST(Report, HeaderIsTheFixedGuidance) {
  EXPECT_EQ(GUIDANCE_HEADER.size(), 259u);
  EXPECT_EQ(render_text({}, true), GUIDANCE_HEADER);
  EXPECT_EQ(render_text({}, false), "");
  EXPECT_EQ(render_report({}, true, true), "[]\n");
}

TEST(Report, TextFormIsTwoLinesPerFinding) {
  const std::vector<Diagnostic> findings = {finding("a.py", 3, 5, "TOL-001", "msg \"q\""),
                                            finding("b\tc.py", 10, 1, "TOL-010")};
  EXPECT_EQ(render_text(findings, false),
            "a.py:3:5: TOL-001 - msg \"q\" [warning]\n"
            "  recommendation: Move the predicate to the caller so this function always "
            "performs work.\n"
            "b\tc.py:10:1: TOL-010 - m [error]\n"
            "  recommendation: Raise an explicit exception instead of assert in non-test "
            "code.\n");
}

TEST(Report, JsonEscapesControlCharactersQuotesAndBackslashes) {
  const std::vector<Diagnostic> findings = {
      finding("d\"i\\r/\t\n\x01\x1f\x7f\xC3\xA9\b\f\r.py", 1, 2, "TOL-007")};
  EXPECT_EQ(render_json(findings),
            "[\n"
            "  {\n"
            "    \"path\": \"d\\\"i\\\\r/\\t\\n\\u0001\\u001f\x7f\xC3\xA9\\b\\f\\r.py\",\n"
            "    \"line\": 1,\n"
            "    \"column\": 2,\n"
            "    \"code\": \"TOL-007\",\n"
            "    \"name\": \"logging-dynamic-quote\",\n"
            "    \"severity\": \"warning\",\n"
            "    \"message\": \"m\",\n"
            "    \"recommendation\": \"Wrap a logging placeholder in quotes, for example "
            "`message \\\"%s\\\"`.\"\n"
            "  }\n"
            "]\n");
}

TEST(Report, SortIsStableByPathBytesLineColumnCode) {
  std::vector<Diagnostic> findings = {
      finding("b.py", 1, 1, "TOL-001"),           finding("a.py", 2, 1, "TOL-010"),
      finding("a.py", 1, 9, "TOL-010", "first"),  finding("a.py", 1, 9, "TOL-003"),
      finding("a.py", 1, 9, "TOL-010", "second"), finding("\xC3\xA9.py", 1, 1, "TOL-001"),
      finding("a.py/x.py", 1, 1, "TOL-001"),      finding("a.p", 5, 1, "TOL-001"),
  };
  sort_diagnostics(findings);
  std::string order;
  for (const Diagnostic& d : findings) {
    order += d.path + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.code +
             " " + d.message + "\n";
  }
  EXPECT_EQ(order,
            "a.p:5:1 TOL-001 m\n"
            "a.py:1:9 TOL-003 m\n"
            "a.py:1:9 TOL-010 first\n"
            "a.py:1:9 TOL-010 second\n"
            "a.py:2:1 TOL-010 m\n"
            "a.py/x.py:1:1 TOL-001 m\n"
            "b.py:1:1 TOL-001 m\n"
            "\xC3\xA9.py:1:1 TOL-001 m\n");
}

TEST(Report, ExitStatusFollowsSeverityAndStrictness) {
  const std::vector<Diagnostic> warnings = {finding("a.py", 1, 1, "TOL-001")};
  const std::vector<Diagnostic> mixed = {finding("a.py", 1, 1, "TOL-001"),
                                         finding("a.py", 1, 1, "TOL-010")};
  EXPECT_EQ(exit_status({}, true, true), 0);
  EXPECT_EQ(exit_status(warnings, false, false), 0);
  EXPECT_EQ(exit_status(warnings, true, false), 1);
  EXPECT_EQ(exit_status(warnings, false, true), 1);
  EXPECT_EQ(exit_status(mixed, false, false), 2);
  EXPECT_EQ(exit_status(mixed, true, true), 2);
}

TEST(RuleTable, HoldsFourteenRulesSixOfThemErrors) {
  int errors = 0;
  for (std::size_t i = 0; i < RULE_TABLE.size(); ++i) {
    const RuleInfo& rule = RULE_TABLE[i];
    EXPECT_EQ(rule.code, "TOL-0" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
    EXPECT_EQ(&lookup_rule(rule.code), &rule);
    if (rule.severity == Severity::Error) ++errors;
  }
  EXPECT_EQ(errors, 6);
}

TEST(RuleTableDeathTest, UnknownCodeIsAnInternalError) {
  EXPECT_DEATH(lookup_rule("TOL-999"), "registered rule");
}

}  // namespace
}  // namespace tolvar
