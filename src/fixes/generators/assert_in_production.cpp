// TOL-010: `assert cond, msg` becomes `if not cond:` and an indented
// `raise AssertionError(msg)`, for an assert that is a statement of its own
// on one line; the condition is parenthesised where `not` would bind
// tighter than it.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

bool needs_parentheses(TSNode condition) {
  const NodeKind kind = kind_of(condition);
  return kind == NodeKind::BooleanOperator || kind == NodeKind::ConditionalExpression ||
         kind == NodeKind::Lambda || kind == NodeKind::NamedExpression;
}

// The blanks before the statement on its line, or nothing when other text stands there.
std::optional<std::string_view> indentation(TSNode statement, std::string_view source) {
  std::size_t start = ts_node_start_byte(statement);
  while (start > 0 && (source[start - 1] == ' ' || source[start - 1] == '\t')) --start;
  if (start > 0 && source[start - 1] != '\n') return std::nullopt;
  return source.substr(start, ts_node_start_byte(statement) - start);
}

std::string raising_block(TSNode assertion, std::string_view source, std::string_view indent) {
  const TSNode condition = ts_node_named_child(assertion, 0);
  const bool wrap = needs_parentheses(condition);
  std::string text = wrap ? "if not (" : "if not ";
  text.append(node_text(condition, source)).append(wrap ? "):\n" : ":\n");
  text.append(indent).append(indent.find('\t') != std::string_view::npos ? "\t" : "    ");
  text.append("raise AssertionError");
  if (ts_node_named_child_count(assertion) == 2) {
    text.append("(").append(node_text(ts_node_named_child(assertion, 1), source)).append(")");
  }
  return text;
}

}  // namespace

std::optional<Fix> fix_assert_in_production(const FixSite& site) {
  const auto assertion = node_at_finding(site, NodeKind::AssertStatement);
  if (!assertion || !on_one_line(*assertion) || holds_comment_or_error(*assertion)) {
    return std::nullopt;
  }
  const std::uint32_t parts = ts_node_named_child_count(*assertion);
  if (parts < 1 || parts > 2) return std::nullopt;
  const NodeKind parent_kind = kind_of(ts_node_parent(*assertion));
  if (parent_kind != NodeKind::Block && parent_kind != NodeKind::Module) return std::nullopt;
  const auto indent = indentation(*assertion, site.source);
  if (!indent || !whole_lines_of(*assertion, site.source)) return std::nullopt;
  std::string block = raising_block(*assertion, site.source, *indent);
  Fix fix{Rule::AssertInProduction,
          "TOL-010: raise AssertionError explicitly (also under python -O)",
          {}};
  fix.edits.push_back(
      {ts_node_start_byte(*assertion), ts_node_end_byte(*assertion), std::move(block)});
  return fix;
}

}  // namespace tolvar
