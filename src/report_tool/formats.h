// The forms tolvar-report writes a report in, one writer each.
#pragma once

#include <string>

#include "report/output.h"
#include "report_tool/finding.h"
#include "report_tool/source_lines.h"

namespace tolvar::report_tool {

// SARIF 2.1.0: one run, every rule, a result per finding. Rules link to
// `docs_url` + "#tol-nnn-name" when `docs_url` is not empty.
void write_sarif(const Findings& findings, const std::string& docs_url, SourceLines& sources,
                 Output& out);

// GitHub Actions workflow commands, one annotation per finding.
void write_github(const Findings& findings, SourceLines& sources, Output& out);
// The Markdown job summary: totals, then counts per rule.
void write_github_summary(const Findings& findings, Output& out);

// GitLab Code Quality: a JSON array of issues.
void write_gitlab(const Findings& findings, SourceLines& sources, Output& out);

// JUnit XML: a failed test case per file with findings, its one failure
// listing them; a clean report is one passing test case.
void write_junit(const Findings& findings, Output& out);

// Findings under their file with the source line and a caret, the
// recommendations, and a summary line; ANSI colours when `color`.
void write_grouped(const Findings& findings, bool color, SourceLines& sources, Output& out);

// tolvar's own JSON report and text report (without the guidance header).
void write_tolvar_json(const Findings& findings, Output& out);
void write_tolvar_text(const Findings& findings, Output& out);

// One line per rule with findings: count, code, name, severity.
void write_statistics(const Findings& findings, Output& out);

}  // namespace tolvar::report_tool
