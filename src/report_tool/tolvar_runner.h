// Runs `tolvar --json` for tolvar-report and collects its report.
#pragma once

#include <string>
#include <vector>

namespace tolvar::report_tool {

struct TolvarRun {
  std::string report;  // what tolvar wrote on standard output
  int status = 0;      // its exit status; 128 + N when signal N ended it
  std::string error;   // why tolvar could not be run; empty when it ran
};

// Runs the tolvar beside this program (else the one on PATH) with "--json"
// and `arguments`, in the current directory. Its standard input and
// standard error are this program's.
TolvarRun run_tolvar(const std::vector<std::string>& arguments);

}  // namespace tolvar::report_tool
