// TOL-005: `total: float = f()` becomes `total = f()` when the target is a
// plain name. Local annotations in a function are never evaluated, so there
// the fix is safe; at module or class level they feed `__annotations__`.
// The two classes are two generators, one registry row each.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// The annotation's bytes to delete when the assignment is `NAME: TYPE = VALUE`
// with the name and the type on one line, in a function body or not as asked.
std::optional<Edit> annotation_removal(const FixSite& site, bool in_function) {
  const auto assignment = node_at_finding(site, NodeKind::Assignment);
  if (!assignment) return std::nullopt;
  const auto target = field_child(*assignment, "left");
  const auto annotation = field_child(*assignment, "type");
  const auto value = field_child(*assignment, "right");
  if (!target || !annotation || !value) return std::nullopt;
  if (kind_of(*target) != NodeKind::Identifier) return std::nullopt;
  if (holds_comment_or_error(*assignment)) return std::nullopt;
  if (ts_node_start_point(*target).row != ts_node_end_point(*annotation).row) return std::nullopt;
  if ((enclosing_scope_kind(*assignment) == NodeKind::FunctionDefinition) != in_function) {
    return std::nullopt;
  }
  return Edit{ts_node_end_byte(*target), ts_node_end_byte(*annotation), {}};
}

}  // namespace

std::optional<Fix> fix_redundant_local_hint(const FixSite& site) {
  auto removal = annotation_removal(site, true);
  if (!removal) return std::nullopt;
  return Fix{Rule::RedundantTypeHint, "TOL-005: remove the redundant annotation", {*removal}};
}

std::optional<Fix> fix_redundant_module_hint(const FixSite& site) {
  auto removal = annotation_removal(site, false);
  if (!removal) return std::nullopt;
  return Fix{Rule::RedundantTypeHint,
             "TOL-005: remove the redundant annotation (changes __annotations__)",
             {*removal}};
}

}  // namespace tolvar
