#include "rules/rule_table.h"

namespace tolvar {

std::string_view severity_text(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string rule_reference_anchor(const RuleInfo& rule) {
  std::string anchor = "#";
  anchor.append(rule.code).append("-").append(rule.name);
  for (char& letter : anchor) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter + 32);
  }
  return anchor;
}

}  // namespace tolvar
