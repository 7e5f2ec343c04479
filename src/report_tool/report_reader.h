// Reads a report written by `tolvar --json` back into findings.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "report_tool/finding.h"

namespace tolvar::report_tool {

struct ReadError {
  std::string reason;  // one line, without the file's name
};

// The findings, or why `text` is not a tolvar JSON report: not an array of
// finding objects, a missing, repeated, unknown or mistyped key, a rule code
// or name that no rule has, nesting deeper than a report's, or bad UTF-8.
// Runs in time linear in the text and without recursion.
std::variant<Findings, ReadError> read_report(std::string_view text);

}  // namespace tolvar::report_tool
