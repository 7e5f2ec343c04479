/*
 * Builds the lines reported on standard error: one for a file with its fixes counted per rule, and
 * one with the totals of the run.
 */
#include "fix_tool/fix_lines.h"

#include <array>

namespace tolvar {

std::string fixed_line(std::string_view path, const std::vector<Fix>& applied) {
  std::array<std::size_t, RULE_COUNT> per_rule{};
  for (const Fix& fix : applied) ++per_rule[static_cast<std::size_t>(fix.rule)];
  std::string line(path);
  line.append(": fixed");
  const char* separator = " ";
  // Walking the table rather than the fixes makes the order independent of the order in which
  // fixes were applied; rules with no fix are left out.
  for (const RuleInfo& info : RULE_TABLE) {
    const std::size_t count = per_rule[static_cast<std::size_t>(info.rule)];
    if (count == 0) continue;
    line.append(separator).append(info.code).append(" x").append(std::to_string(count));
    separator = ", ";
  }
  line.push_back('\n');
  return line;
}

std::string summary_line(const FixTotals& totals) {
  return "fixed " + std::to_string(totals.fixed) + " findings in " + std::to_string(totals.files) +
         " files; " + std::to_string(totals.remaining) + " remain, " +
         std::to_string(totals.unsafe_offered) + " of them fixable with --unsafe\n";
}

}  // namespace tolvar
