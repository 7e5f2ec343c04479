// TOL-005: `total: float = f()` becomes `total = f()` when the target is a
// plain name. Local annotations in a function are never evaluated, so there
// the fix is safe; at module or class level they feed `__annotations__`.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"

namespace tolvar {

std::optional<Fix> fix_redundant_type_hint(const FixSite& site) {
  const auto assignment = node_at_finding(site, NodeKind::Assignment);
  if (!assignment) return std::nullopt;
  const auto target = field_child(*assignment, "left");
  const auto annotation = field_child(*assignment, "type");
  const auto value = field_child(*assignment, "right");
  if (!target || !annotation || !value) return std::nullopt;
  if (kind_of(*target) != NodeKind::Identifier) return std::nullopt;
  if (holds_comment_or_error(*assignment)) return std::nullopt;
  if (ts_node_start_point(*target).row != ts_node_end_point(*annotation).row) return std::nullopt;
  const bool local = enclosing_scope_kind(*assignment) == NodeKind::FunctionDefinition;
  Fix fix{Rule::RedundantTypeHint,
          local ? FixSafety::Safe : FixSafety::Unsafe,
          local ? "TOL-005: remove the redundant annotation"
                : "TOL-005: remove the redundant annotation (changes __annotations__)",
          {}};
  fix.edits.push_back({ts_node_end_byte(*target), ts_node_end_byte(*annotation), {}});
  return fix;
}

}  // namespace tolvar
