#include "report/exit_status.h"

#include <algorithm>

namespace tolvar {

int exit_status(const std::vector<Diagnostic>& findings, WarningsFail warnings_fail) {
  const bool any_error =
      std::any_of(findings.begin(), findings.end(),
                  [](const Diagnostic& finding) { return finding.severity() == Severity::Error; });
  if (any_error) return 2;
  if (warnings_fail == WarningsFail::Yes && !findings.empty()) return 1;
  return 0;
}

}  // namespace tolvar
