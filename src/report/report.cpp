#include "report/report.h"

#include <unistd.h>

#include <array>

#include "report/json_text.h"

namespace tolvar {
namespace {

// What a rule adds to each of its findings never changes, so it is put
// together once per rule and severity: the text between the message and the
// next entry, and the JSON around the message.
struct RulePieces {
  std::string text_code;    // ": TOL-001 - "
  std::string text_after;   // " [warning]\n  recommendation: ...\n"
  std::string json_middle;  // code, name and severity members, the message's key
  std::string json_after;   // the recommendation member and the object's end
};

RulePieces pieces_of(const RuleInfo& rule, Severity severity_of_entry) {
  const std::string severity(severity_text(severity_of_entry));
  RulePieces pieces;
  pieces.text_code = ": " + std::string(rule.code) + " - ";
  pieces.text_after =
      " [" + severity + "]\n  recommendation: " + std::string(rule.recommendation) + "\n";
  pieces.json_middle = ",\n    \"code\": " + json_string(rule.code) +
                       ",\n    \"name\": " + json_string(rule.name) +
                       ",\n    \"severity\": " + json_string(severity) + ",\n    \"message\": ";
  pieces.json_after = ",\n    \"recommendation\": " + json_string(rule.recommendation) + "\n  }";
  return pieces;
}

constexpr std::size_t SEVERITY_COUNT = 2;

const RulePieces& pieces_of(Rule rule, Severity severity) {
  static const std::array<std::array<RulePieces, SEVERITY_COUNT>, RULE_COUNT> all = [] {
    std::array<std::array<RulePieces, SEVERITY_COUNT>, RULE_COUNT> table;
    for (const RuleInfo& row : RULE_TABLE) {
      for (const Severity each : {Severity::Warning, Severity::Error}) {
        table[static_cast<std::size_t>(row.rule)][static_cast<std::size_t>(each)] =
            pieces_of(row, each);
      }
    }
    return table;
  }();
  return all[static_cast<std::size_t>(rule)][static_cast<std::size_t>(severity)];
}

}  // namespace

ReportWriter::ReportWriter(ReportForm form, Output& out) : form_(form), out_(out) {
  if (form_ == ReportForm::TextWithHeader) out_.append(GUIDANCE_HEADER);
}

void ReportWriter::add(const ReportEntry& entry) {
  const RulePieces& pieces = pieces_of(entry.rule, entry.severity);
  if (form_ != ReportForm::Json) {
    // PATH:LINE:COLUMN: CODE - MESSAGE [SEVERITY], then the recommendation.
    out_.append(entry.path);
    out_.append(':');
    write_json_number(entry.line, out_);
    out_.append(':');
    write_json_number(entry.column, out_);
    out_.append(pieces.text_code);
    out_.append(entry.message);
    out_.append(pieces.text_after);
    return;
  }
  // One object of the array, indented as a two-space pretty print.
  if (entry.path != last_path_) {
    last_path_.assign(entry.path);
    quoted_path_ = json_string(entry.path);
  }
  out_.append(count_ == 0 ? "[\n  {\n    \"path\": " : ",\n  {\n    \"path\": ");
  out_.append(quoted_path_);
  out_.append(",\n    \"line\": ");
  write_json_number(entry.line, out_);
  out_.append(",\n    \"column\": ");
  write_json_number(entry.column, out_);
  out_.append(pieces.json_middle);
  write_json_string(entry.message, out_);
  out_.append(pieces.json_after);
  ++count_;
}

void ReportWriter::finish() {
  if (form_ != ReportForm::Json) return;
  out_.append(count_ == 0 ? "[]\n" : "\n]\n");
}

void write_report(const std::vector<Diagnostic>& findings, ReportForm form, Output& out) {
  ReportWriter writer(form, out);
  for (const Diagnostic& finding : findings) {
    writer.add({finding.path_text(), finding.line, finding.column, finding.rule, finding.severity(),
                finding.message.text()});
  }
  writer.finish();
}

bool write_report_to_standard_output(const std::vector<Diagnostic>& findings, ReportForm form) {
  Output out(STDOUT_FILENO);
  write_report(findings, form, out);
  return out.flush();
}

}  // namespace tolvar
