// TOL-006: `assert x == 90` becomes `assert 90 == x`, only when the condition
// is one `==` comparison of two operands on one line; a message stays put.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"

namespace tolvar {

std::optional<Fix> fix_pytest_expected_left(const FixSite& site) {
  const auto assertion = node_at_finding(site, NodeKind::AssertStatement);
  if (!assertion) return std::nullopt;
  const auto condition = named_child(*assertion, 0);
  if (!condition || kind_of(*condition) != NodeKind::ComparisonOperator) {
    return std::nullopt;
  }
  if (holds_comment_or_error(*condition) || !on_one_line(*condition)) return std::nullopt;
  if (ts_node_child_count(*condition) != 3 || ts_node_named_child_count(*condition) != 2) {
    return std::nullopt;
  }
  if (kind_of(ts_node_child(*condition, 1)) != NodeKind::EqualsOperator) return std::nullopt;
  const TSNode left = ts_node_child(*condition, 0);
  const TSNode right = ts_node_child(*condition, 2);
  Fix fix{Rule::PytestExpectedLeft, "TOL-006: put the expected value on the left of ==", {}};
  fix.edits.push_back({ts_node_start_byte(left), ts_node_end_byte(left),
                       std::string(node_text(right, site.source))});
  fix.edits.push_back({ts_node_start_byte(right), ts_node_end_byte(right),
                       std::string(node_text(left, site.source))});
  return fix;
}

}  // namespace tolvar
