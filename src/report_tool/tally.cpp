#include "report_tool/tally.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tolvar::report_tool {
namespace {

std::string counted(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

Tally tally(const Findings& findings) {
  Tally counts;
  std::array<std::size_t, RULE_COUNT> per_rule{};
  std::unordered_set<std::string_view> files;
  for (const Finding& finding : findings) {
    (finding.severity == Severity::Error ? counts.errors : counts.warnings) += 1;
    per_rule[static_cast<std::size_t>(finding.rule->rule)] += 1;
    files.insert(finding.path);
  }
  counts.files = files.size();
  for (const RuleInfo& rule : RULE_TABLE) {
    const std::size_t count = per_rule[static_cast<std::size_t>(rule.rule)];
    if (count > 0) counts.rules.push_back({&rule, count});
  }
  // Stable, so rules with equal counts stay in code order.
  std::stable_sort(counts.rules.begin(), counts.rules.end(),
                   [](const RuleCount& a, const RuleCount& b) { return a.count > b.count; });
  return counts;
}

std::string summary_line(const Tally& counts) {
  return counted(counts.errors, "error") + ", " + counted(counts.warnings, "warning") + " in " +
         counted(counts.files, "file");
}

}  // namespace tolvar::report_tool

namespace tolvar::report_tool {

std::vector<FileFindings> group_by_file(const Findings& findings) {
  std::vector<FileFindings> groups;
  std::unordered_map<std::string_view, std::size_t> index;
  for (const Finding& finding : findings) {
    const auto [place, added] = index.try_emplace(finding.path, groups.size());
    if (added) groups.push_back({finding.path, {}});
    groups[place->second].findings.push_back(&finding);
  }
  return groups;
}

}  // namespace tolvar::report_tool
