// Counts over a report: per severity, per rule, and the files with findings.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report_tool/finding.h"

namespace tolvar::report_tool {

struct RuleCount {
  const RuleInfo* rule = nullptr;
  std::size_t count = 0;
};

struct Tally {
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::size_t files = 0;
  std::vector<RuleCount> rules;  // rules with findings, most findings first, then by code
};

Tally tally(const Findings& findings);

// "3 errors, 1 warning in 2 files"
std::string summary_line(const Tally& counts);

}  // namespace tolvar::report_tool

namespace tolvar::report_tool {

struct FileFindings {
  std::string_view path;
  std::vector<const Finding*> findings;  // in report order
};

// The findings under their files, files in the order they first appear.
std::vector<FileFindings> group_by_file(const Findings& findings);

}  // namespace tolvar::report_tool
