// The findings of one or more reports in tolvar's order, each once.
#pragma once

#include "report_tool/finding.h"

namespace tolvar::report_tool {

// Sorts as tolvar sorts its report (sort_diagnostics: path bytes, line,
// column, rule; equal keys keep their order), and among equal keys by part.
// A finding that two parts both report (a file analysed in each) is kept as
// often as one part has it, so merging the reports of parts gives the report
// of one run. A report of tolvar's, alone, keeps its order.
void merge_in_order(Findings& findings);

}  // namespace tolvar::report_tool
