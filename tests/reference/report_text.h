// The whole report as one string, for the tests and the fuzzers to compare.
#pragma once

#include <string>
#include <vector>

#include "report/report.h"

namespace tolvar {

std::string render_report(const std::vector<Diagnostic>& findings, ReportForm form);

}  // namespace tolvar
