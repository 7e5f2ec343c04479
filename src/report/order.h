// The order of findings in the report.
#pragma once

#include <vector>

#include "rules/diagnostic.h"

namespace tolvar {

// Stable sort by path bytes, line, column and code: findings with equal keys
// keep their emission order.
void sort_diagnostics(std::vector<Diagnostic>& diagnostics);

}  // namespace tolvar
