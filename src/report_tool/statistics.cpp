#include <algorithm>

#include "report_tool/formats.h"
#include "report_tool/tally.h"

namespace tolvar::report_tool {
namespace {

std::string padded(std::string text, std::size_t width, bool right_aligned) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right_aligned ? fill + text : text + fill;
}

}  // namespace

void write_statistics(const Findings& findings, Output& out) {
  const Tally counts = tally(findings);
  std::size_t count_width = 0;
  std::size_t name_width = 0;
  for (const RuleCount& row : counts.rules) {
    count_width = std::max(count_width, std::to_string(row.count).size());
    name_width = std::max(name_width, row.rule->name.size());
  }
  for (const RuleCount& row : counts.rules) {
    out.append(padded(std::to_string(row.count), count_width, true) + "  " +
               std::string(row.rule->code) + "  " +
               padded(std::string(row.rule->name), name_width, false) + "  " +
               std::string(severity_text(row.rule->severity)) + "\n");
  }
}

}  // namespace tolvar::report_tool
