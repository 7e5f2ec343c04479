// The tolvar runs, side by side, that together give one run's report.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace tolvar::report_tool {

struct TolvarCall {
  std::vector<std::string> arguments;    // after tolvar's "--json"
  std::vector<std::string> environment;  // "NAME=value"; this program's own when empty
};

// The runs whose merged reports equal the report of `tolvar --json
// ARGUMENTS`, whose exit statuses' largest is its status: with up to `jobs`
// parts (0: one per core), each names its share of the analysed files and
// sees all of them through PYTHONPATH, after the user's own roots. A single
// run with ARGUMENTS when one part is asked for or the run cannot be split.
// An int when tolvar's command line is wrong: the status, the parser (the
// one tolvar uses) having said why.
std::variant<std::vector<TolvarCall>, int> plan_tolvar_runs(
    const std::vector<std::string>& arguments, std::size_t jobs);

}  // namespace tolvar::report_tool
