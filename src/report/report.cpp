#include "report/report.h"

#include <unistd.h>

#include <array>
#include <memory>

#include "report/json_text.h"

namespace tolvar {
namespace {

// What a rule adds to each of its findings never changes, so it is put
// together once per rule: the text between the message and the next entry,
// and the JSON around the message.
struct RulePieces {
  std::string text_code;    // ": TOL-001 - "
  std::string text_after;   // " [warning]\n  recommendation: ...\n"
  std::string json_middle;  // code, name and severity members, the message's key
  std::string json_after;   // the recommendation member and the object's end
};

RulePieces pieces_of(const RuleInfo& rule) {
  const std::string severity(severity_text(rule.severity));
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

const RulePieces& pieces_of(Rule rule) {
  static const std::array<RulePieces, RULE_COUNT> all = [] {
    std::array<RulePieces, RULE_COUNT> table;
    for (const RuleInfo& row : RULE_TABLE)
      table[static_cast<std::size_t>(row.rule)] = pieces_of(row);
    return table;
  }();
  return all[static_cast<std::size_t>(rule)];
}

// PATH:LINE:COLUMN: CODE - MESSAGE [SEVERITY], then the recommendation.
void write_text_entry(const Diagnostic& d, Output& out) {
  const RulePieces& pieces = pieces_of(d.rule);
  out.append(d.path_text());
  out.append(':');
  write_json_number(d.line, out);
  out.append(':');
  write_json_number(d.column, out);
  out.append(pieces.text_code);
  out.append(d.message.text());
  out.append(pieces.text_after);
}

// The quoted path of the last finding: a file's findings come together and
// share one path, which is escaped once.
class QuotedPaths {
 public:
  std::string_view of(const Diagnostic& d) {
    if (d.path != last_) {
      last_ = d.path;
      quoted_ = json_string(*d.path);
    }
    return quoted_;
  }

 private:
  std::shared_ptr<const std::string> last_;
  std::string quoted_;
};

// One object of the array, indented as a two-space pretty print.
void write_json_entry(const Diagnostic& d, QuotedPaths& paths, Output& out) {
  const RulePieces& pieces = pieces_of(d.rule);
  out.append("  {\n    \"path\": ");
  out.append(paths.of(d));
  out.append(",\n    \"line\": ");
  write_json_number(d.line, out);
  out.append(",\n    \"column\": ");
  write_json_number(d.column, out);
  out.append(pieces.json_middle);
  write_json_string(d.message.text(), out);
  out.append(pieces.json_after);
}

void write_json(const std::vector<Diagnostic>& findings, Output& out) {
  if (findings.empty()) {
    out.append("[]\n");
    return;
  }
  QuotedPaths paths;
  out.append("[\n");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (i > 0) out.append(",\n");
    write_json_entry(findings[i], paths, out);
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

bool write_report_to_standard_output(const std::vector<Diagnostic>& findings, ReportForm form) {
  Output out(STDOUT_FILENO);
  write_report(findings, form, out);
  return out.flush();
}

}  // namespace tolvar
