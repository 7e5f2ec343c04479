#include "rules/rule_table.h"

namespace tolvar {

std::string_view severity_text(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

}  // namespace tolvar
