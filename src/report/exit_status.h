// The run's exit status from its findings.
#pragma once

#include <vector>

#include "rules/diagnostic.h"

namespace tolvar {

// 2 when any finding is an error; 1 when there are only warnings and they
// fail the run; 0 otherwise.
int exit_status(const std::vector<Diagnostic>& findings, WarningsFail warnings_fail);

}  // namespace tolvar
