// tolvar's own report forms, byte for byte as report/report.cpp writes
// them, so that a merged report reads as one run's.
#include "report/json_text.h"
#include "report_tool/formats.h"

namespace tolvar::report_tool {

void write_tolvar_json(const Findings& findings, Output& out) {
  if (findings.empty()) {
    out.append("[]\n");
    return;
  }
  out.append("[\n");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    out.append(i == 0 ? "  {\n    \"path\": " : ",\n  {\n    \"path\": ");
    write_json_string(finding.path, out);
    out.append(",\n    \"line\": ");
    write_json_number(finding.line, out);
    out.append(",\n    \"column\": ");
    write_json_number(finding.column, out);
    out.append(",\n    \"code\": ");
    write_json_string(finding.rule->code, out);
    out.append(",\n    \"name\": ");
    write_json_string(finding.rule->name, out);
    out.append(",\n    \"severity\": ");
    write_json_string(severity_text(finding.severity), out);
    out.append(",\n    \"message\": ");
    write_json_string(finding.message, out);
    out.append(",\n    \"recommendation\": ");
    write_json_string(finding.rule->recommendation, out);
    out.append("\n  }");
  }
  out.append("\n]\n");
}

void write_tolvar_text(const Findings& findings, Output& out) {
  for (const Finding& finding : findings) {
    out.append(finding.path);
    out.append(':');
    write_json_number(finding.line, out);
    out.append(':');
    write_json_number(finding.column, out);
    out.append(": ");
    out.append(finding.rule->code);
    out.append(" - ");
    out.append(finding.message);
    out.append(" [");
    out.append(severity_text(finding.severity));
    out.append("]\n  recommendation: ");
    out.append(finding.rule->recommendation);
    out.append("\n");
  }
}

}  // namespace tolvar::report_tool
