#include "report_tool/formats.h"
#include "report_tool/paths.h"
#include "report_tool/tally.h"

namespace tolvar::report_tool {
namespace {

// The escapes GitHub's runner undoes in a workflow command's message.
void append_escaped_data(std::string_view text, Output& out) {
  for (const char byte : text) {
    switch (byte) {
      case '%':
        out.append("%25");
        break;
      case '\r':
        out.append("%0D");
        break;
      case '\n':
        out.append("%0A");
        break;
      default:
        out.append(byte);
    }
  }
}

// Property values also escape the separators of the property list.
void append_escaped_property(std::string_view text, Output& out) {
  for (const char byte : text) {
    if (byte == ':') {
      out.append("%3A");
    } else if (byte == ',') {
      out.append("%2C");
    } else {
      append_escaped_data(std::string_view(&byte, 1), out);
    }
  }
}

void write_annotation(const Finding& finding, const Columns& columns, Output& out) {
  out.append(finding.severity == Severity::Error ? "::error file=" : "::warning file=");
  append_escaped_property(repository_path(finding.path), out);
  out.append(",line=");
  out.append(std::to_string(finding.line));
  out.append(",col=");
  out.append(std::to_string(columns.utf16_units));
  out.append(",title=");
  append_escaped_property(std::string(finding.rule->code) + " " + std::string(finding.rule->name),
                          out);
  out.append("::");
  append_escaped_data(finding.message, out);
  out.append("\n");
}

}  // namespace

void write_github(const Findings& findings, SourceLines& sources, Output& out) {
  for (const Finding& finding : findings)
    write_annotation(finding, columns_of(sources.line(finding.path, finding.line), finding.column),
                     out);
}

void write_github_summary(const Findings& findings, Output& out) {
  const Tally counts = tally(findings);
  out.append("## tolvar\n\n");
  out.append(summary_line(counts));
  out.append(".\n");
  if (counts.rules.empty()) return;
  out.append("\n| Rule | Name | Severity | Findings |\n|---|---|---|---:|\n");
  for (const RuleCount& row : counts.rules) {
    out.append("| " + std::string(row.rule->code) + " | " + std::string(row.rule->name) + " | " +
               std::string(severity_text(row.rule->severity)) + " | " + std::to_string(row.count) +
               " |\n");
  }
}

}  // namespace tolvar::report_tool
