#include "report/report.h"

#include <unistd.h>

#include <charconv>

#include "report/json_text.h"

namespace tolvar {
namespace {

void append_number(std::uint32_t number, Output& out) {
  char digits[16];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  out.append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// PATH:LINE:COLUMN: CODE - MESSAGE [SEVERITY], then the recommendation.
void write_text_entry(const Diagnostic& d, Output& out) {
  const RuleInfo& rule = d.info();
  out.append(d.path_text());
  out.append(':');
  append_number(d.line, out);
  out.append(':');
  append_number(d.column, out);
  out.append(": ");
  out.append(rule.code);
  out.append(" - ");
  out.append(d.message.text());
  out.append(" [");
  out.append(severity_text(rule.severity));
  out.append("]\n  recommendation: ");
  out.append(rule.recommendation);
  out.append('\n');
}

void write_json_member(std::string_view key, std::string_view text, Output& out) {
  out.append("    \"");
  out.append(key);
  out.append("\": ");
  write_json_string(text, out);
}

// One object of the array, indented as a two-space pretty print.
void write_json_entry(const Diagnostic& d, Output& out) {
  const RuleInfo& rule = d.info();
  out.append("  {\n");
  write_json_member("path", d.path_text(), out);
  out.append(",\n    \"line\": ");
  append_number(d.line, out);
  out.append(",\n    \"column\": ");
  append_number(d.column, out);
  out.append(",\n");
  write_json_member("code", rule.code, out);
  out.append(",\n");
  write_json_member("name", rule.name, out);
  out.append(",\n");
  write_json_member("severity", severity_text(rule.severity), out);
  out.append(",\n");
  write_json_member("message", d.message.text(), out);
  out.append(",\n");
  write_json_member("recommendation", rule.recommendation, out);
  out.append("\n  }");
}

void write_json(const std::vector<Diagnostic>& findings, Output& out) {
  if (findings.empty()) {
    out.append("[]\n");
    return;
  }
  out.append("[\n");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (i > 0) out.append(",\n");
    write_json_entry(findings[i], out);
  }
  out.append("\n]\n");
}

}  // namespace

void write_report(const std::vector<Diagnostic>& findings, ReportForm form, Output& out) {
  if (form == ReportForm::Json) {
    write_json(findings, out);
    return;
  }
  if (form == ReportForm::TextWithHeader) out.append(GUIDANCE_HEADER);
  for (const Diagnostic& d : findings) write_text_entry(d, out);
}

std::string render_report(const std::vector<Diagnostic>& findings, ReportForm form) {
  std::string text;
  Output out(text);
  write_report(findings, form, out);
  return text;
}

bool write_report_to_standard_output(const std::vector<Diagnostic>& findings, ReportForm form) {
  Output out(STDOUT_FILENO);
  write_report(findings, form, out);
  return out.flush();
}

}  // namespace tolvar
