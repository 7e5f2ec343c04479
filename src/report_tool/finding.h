// One finding of a tolvar JSON report, as tolvar-report reads it back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rules/rule_table.h"

namespace tolvar::report_tool {

struct Finding {
  std::string path;  // as tolvar wrote it, relative to the directory it ran in
  std::size_t line = 0;
  std::size_t column = 0;  // bytes from 1, as tolvar counts them
  const RuleInfo* rule = nullptr;
  Severity severity = Severity::Warning;
  std::string message;
};

using Findings = std::vector<Finding>;

}  // namespace tolvar::report_tool
