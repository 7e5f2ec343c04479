// Report bytes, ordering of findings and the exit status.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "reference/report_text.h"
#include "report/exit_status.h"
#include "rules/diagnostic.h"

namespace tolvar {
namespace {

Rule rule_of(std::string_view code) {
  for (const RuleInfo& row : RULE_TABLE) {
    if (row.code == code) return row.rule;
  }
  ADD_FAILURE() << "no rule " << code;
  return Rule::PredicateInFunction;
}

Diagnostic finding(std::string path, std::uint32_t line, std::uint32_t column,
                   std::string_view code, std::string message = "m") {
  return Diagnostic{.path = std::make_shared<const std::string>(std::move(path)),
                    .line = line,
                    .column = column,
                    .node = {},
                    .rule = rule_of(code),
                    .message = Message(std::move(message))};
}

std::string render_text(const std::vector<Diagnostic>& findings) {
  return render_report(findings, ReportForm::Text);
}

std::string render_json(const std::vector<Diagnostic>& findings) {
  return render_report(findings, ReportForm::Json);
}

TEST(Report, HeaderIsTheFixedGuidanceBeforeTextOnly) {
  EXPECT_EQ(render_report({}, ReportForm::TextWithHeader), GUIDANCE_HEADER);
  EXPECT_EQ(render_report({finding("a.py", 1, 1, "TOL-001")}, ReportForm::TextWithHeader)
                .substr(0, GUIDANCE_HEADER.size()),
            GUIDANCE_HEADER);
  EXPECT_EQ(render_text({}), "");
  EXPECT_EQ(render_json({}), "[]\n");
}

TEST(Report, TextFormIsTwoLinesPerFinding) {
  const std::vector<Diagnostic> findings = {finding("a.py", 3, 5, "TOL-001", "msg \"q\""),
                                            finding("b\tc.py", 10, 1, "TOL-010")};
  EXPECT_EQ(render_text(findings),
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
    order.append(d.path_text()).append(":" + std::to_string(d.line) + ":");
    order.append(std::to_string(d.column) + " ").append(d.code()).append(" ");
    order.append(d.message.text()).append("\n");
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
  EXPECT_EQ(exit_status({}, WarningsFail::Yes), 0);
  EXPECT_EQ(exit_status(warnings, WarningsFail::No), 0);
  EXPECT_EQ(exit_status(warnings, WarningsFail::Yes), 1);
  EXPECT_EQ(exit_status(mixed, WarningsFail::No), 2);
  EXPECT_EQ(exit_status(mixed, WarningsFail::Yes), 2);
}

TEST(RuleTable, CodesCountUpFromOneInTableOrder) {
  for (std::size_t i = 0; i < RULE_TABLE.size(); ++i) {
    EXPECT_EQ(RULE_TABLE[i].code, "TOL-0" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1));
  }
}

// A report far larger than the output buffer reaches a file whole and in
// order.
TEST(Report, StreamsAReportLargerThanTheBufferToADescriptor) {
  std::vector<Diagnostic> findings;
  for (std::uint32_t line = 1; line <= 5000; ++line) {
    findings.push_back(finding("pkg/module.py", line, 1, "TOL-010", std::string(line % 97, 'x')));
  }
  for (const ReportForm form : {ReportForm::Text, ReportForm::Json}) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Output out(fileno(file));
    write_report(findings, form, out);
    ASSERT_TRUE(out.flush());
    std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
    std::fclose(file);
    EXPECT_GT(written.size(), std::size_t{1} << 17);
    EXPECT_EQ(written, render_report(findings, form));
  }
}

TEST(Report, AFailedWriteIsReported) {
  Output out(-1);
  out.append("x");
  EXPECT_FALSE(out.flush());
}

}  // namespace
}  // namespace tolvar
