#include "report_tool/merge.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace tolvar::report_tool {
namespace {

// string_view compares as unsigned bytes, as tolvar's order does.
auto position_of(const Finding& finding) {
  return std::make_tuple(finding.path, finding.line, finding.column, finding.rule->rule);
}

// A finding's text and severity, with the part it came from or without.
struct Copy {
  std::string_view message;
  Severity severity;
  std::uint32_t part;
  bool operator==(const Copy&) const = default;
};

struct CopyHash {
  std::size_t operator()(const Copy& copy) const {
    return std::hash<std::string_view>()(copy.message) ^ (std::size_t{copy.part} * 31U) ^
           static_cast<std::size_t>(copy.severity);
  }
};

// Of the findings at one position [from, to), sorted by part, keeps each as
// often as one part has it: the n-th copy in its part is kept only when
// fewer than n are kept already.
void keep_once(const std::vector<Finding>& list, std::size_t from, std::size_t to,
               std::vector<Finding>& kept) {
  if (to - from == 1) {
    kept.push_back(list[from]);
    return;
  }
  std::unordered_map<Copy, std::size_t, CopyHash> in_part;
  std::unordered_map<Copy, std::size_t, CopyHash> in_kept;
  for (std::size_t i = from; i < to; ++i) {
    const Finding& finding = list[i];
    const std::size_t nth = ++in_part[{finding.message, finding.severity, finding.part}];
    std::size_t& already = in_kept[{finding.message, finding.severity, 0}];
    if (nth <= already) continue;
    ++already;
    kept.push_back(finding);
  }
}

}  // namespace

void merge_in_order(Findings& findings) {
  std::vector<Finding>& list = findings.list();
  std::stable_sort(list.begin(), list.end(), [](const Finding& a, const Finding& b) {
    const auto key_a = position_of(a);
    const auto key_b = position_of(b);
    if (key_a != key_b) return key_a < key_b;
    return a.part < b.part;
  });
  const bool one_part = std::all_of(list.begin(), list.end(),
                                    [&](const Finding& f) { return f.part == list.front().part; });
  if (one_part) return;
  std::vector<Finding> kept;
  kept.reserve(list.size());
  for (std::size_t from = 0; from < list.size();) {
    std::size_t to = from + 1;
    while (to < list.size() && position_of(list[to]) == position_of(list[from])) ++to;
    keep_once(list, from, to, kept);
    from = to;
  }
  list = std::move(kept);
}

}  // namespace tolvar::report_tool
