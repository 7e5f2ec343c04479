// TOL-011: in the `if` and `elif` conditions themselves, `x is not None`
// becomes `x` and `x is None` becomes `not x`. Truthiness differs from
// identity with None for empty and zero values, hence unsafe, and so for Qt
// values that are false although valid: QPoint(0, 0), an empty QRect(), a
// null QDate(), an empty QByteArray(). The title says so, as the editor
// shows it.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// The replacement of `LEFT is None` or `LEFT is not None`, or nothing.
std::optional<Edit> truthiness_edit(TSNode comparison, std::string_view source) {
  if (ts_node_named_child_count(comparison) != 2 || holds_comment_or_error(comparison)) {
    return std::nullopt;
  }
  const TSNode left = ts_node_named_child(comparison, 0);
  const TSNode right = ts_node_named_child(comparison, 1);
  if (kind_of(right) != NodeKind::None) return std::nullopt;
  const std::uint32_t operators = ts_node_child_count(comparison) - 2;
  const NodeKind first = kind_of(ts_node_child(comparison, 1));
  const bool is_not = operators == 2 || first == NodeKind::IsNotOperator;
  if (first != NodeKind::IsOperator && first != NodeKind::IsNotOperator) return std::nullopt;
  if (operators == 2 && kind_of(ts_node_child(comparison, 2)) != NodeKind::NotKeyword) {
    return std::nullopt;
  }
  std::string text = is_not ? "" : "not ";
  text.append(node_text(left, source));
  return Edit{ts_node_start_byte(comparison), ts_node_end_byte(comparison), std::move(text)};
}

// Every identity comparison with None in the condition, outermost only.
void condition_edits(TSNode condition, std::string_view source, std::vector<Edit>& edits) {
  walk_subtree(condition, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::Lambda) return Descend::Over;
    if (kind != NodeKind::ComparisonOperator) return Descend::Into;
    if (auto edit = truthiness_edit(node, source)) edits.push_back(std::move(*edit));
    return Descend::Over;
  });
}

}  // namespace

std::optional<Fix> fix_none_polymorphism(const FixSite& site) {
  const auto if_statement = node_at_finding(site, NodeKind::IfStatement);
  if (!if_statement) return std::nullopt;
  Fix fix{Rule::NonePolymorphism,
          "TOL-011: test truthiness instead of None (differs for empty, zero and falsy Qt "
          "values such as QPoint(0, 0), QRect(), QDate(), QByteArray())",
          {}};
  if (auto condition = field_child(*if_statement, "condition")) {
    condition_edits(*condition, site.source, fix.edits);
  }
  for_each_named_child(*if_statement, [&](TSNode clause) {
    if (kind_of(clause) != NodeKind::ElifClause) return;
    if (auto condition = field_child(clause, "condition")) {
      condition_edits(*condition, site.source, fix.edits);
    }
  });
  if (fix.edits.empty()) return std::nullopt;
  return fix;
}

}  // namespace tolvar
