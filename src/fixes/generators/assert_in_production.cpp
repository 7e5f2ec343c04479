// TOL-010: `assert cond, msg` becomes `if not cond:` and an indented
// `raise AssertionError(msg)`, for an assert that is a statement of its own
// on one line, written as a person would:
//   - a condition false by its text alone (`False`, `None`, `0`, an empty
//     string or display) gives the bare `raise AssertionError(msg)`;
//   - `assert not x` gives `if x:` (an `if` tests the same truth value);
//   - one `is`, `is not`, `in` or `not in` between two operands is inverted,
//     exactly, as the language defines `is not` and `not in`;
//   - other comparisons keep `not`: `x != y` need not be `not x == y` for a
//     type of its own (NumPy arrays), nor `x >= y` be `not x < y` (NaN);
//   - elsewhere `not` is put before the condition, which is parenthesised
//     where `not` would bind tighter than it.
// The lines written end as the assert's line ends (CRLF kept).
#include <string_view>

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

// Whether the condition is false whatever runs before it: a false constant
// or an empty literal.
bool is_constant_false(TSNode condition, std::string_view source) {
  if (kind_of(condition) == NodeKind::False || kind_of(condition) == NodeKind::None) return true;
  if (kind_of(condition) == NodeKind::Integer) return node_text(condition, source) == "0";
  if (kind_of(condition) == NodeKind::List || kind_of(condition) == NodeKind::Tuple ||
      kind_of(condition) == NodeKind::Dictionary) {
    return ts_node_named_child_count(condition) == 0;
  }
  if (kind_of(condition) != NodeKind::String) return false;
  bool empty = true;
  for_each_named_child(condition, [&](TSNode part) {
    if (kind_of(part) != NodeKind::StringStart && kind_of(part) != NodeKind::StringEnd)
      empty = false;
  });
  return empty;
}

// The comparison operator that is the exact negation of `A op B`'s, for
// a comparison of two operands whose operator the language negates exactly.
std::optional<std::string_view> negated_operator(TSNode comparison) {
  if (ts_node_child_count(comparison) != 3 || ts_node_named_child_count(comparison) != 2) {
    return std::nullopt;
  }
  const TSNode op = ts_node_child(comparison, 1);
  if (kind_of(op) == NodeKind::IsOperator) return "is not";
  if (kind_of(op) == NodeKind::IsNotOperator) return "is";
  if (kind_of(op) == NodeKind::InOperator) return "not in";
  if (kind_of(op) == NodeKind::NotInOperator) return "in";
  return std::nullopt;
}

// The text of the `if` condition that holds when `condition` is false.
std::string negated(TSNode condition, std::string_view source) {
  if (kind_of(condition) == NodeKind::NotOperator) {
    if (auto argument = field_child(condition, "argument")) {
      return std::string(node_text(*argument, source));
    }
  }
  if (kind_of(condition) == NodeKind::ComparisonOperator) {
    if (auto op = negated_operator(condition)) {
      std::string text(node_text(ts_node_child(condition, 0), source));
      text.append(" ").append(*op).append(" ");
      return text.append(node_text(ts_node_child(condition, 2), source));
    }
  }
  const bool wrap = needs_parentheses(condition);
  std::string text = wrap ? "not (" : "not ";
  return text.append(node_text(condition, source)).append(wrap ? ")" : "");
}

// The blanks before the statement on its line, or nothing when other text stands there.
std::optional<std::string_view> indentation(TSNode statement, std::string_view source) {
  std::size_t start = ts_node_start_byte(statement);
  while (start > 0 && (source[start - 1] == ' ' || source[start - 1] == '\t')) --start;
  if (start > 0 && source[start - 1] != '\n') return std::nullopt;
  return source.substr(start, ts_node_start_byte(statement) - start);
}

// How the statement's lines end: as its own line does, or, on a last line
// without an ending, as the line above.
std::string_view line_ending(const Edit& lines, std::string_view source) {
  const std::size_t end = source[lines.end - 1] == '\n' ? lines.end : lines.start;
  return end >= 2 && source[end - 1] == '\n' && source[end - 2] == '\r' ? "\r\n" : "\n";
}

std::string raise_statement(TSNode assertion, std::string_view source) {
  std::string text = "raise AssertionError";
  if (ts_node_named_child_count(assertion) == 2) {
    text.append("(").append(node_text(ts_node_named_child(assertion, 1), source)).append(")");
  }
  return text;
}

std::string raising_block(TSNode assertion, std::string_view source, std::string_view indent,
                          std::string_view newline) {
  const TSNode condition = ts_node_named_child(assertion, 0);
  if (is_constant_false(condition, source)) return raise_statement(assertion, source);
  std::string text = "if " + negated(condition, source) + ":";
  text.append(newline).append(indent);
  text.append(indent.find('\t') != std::string_view::npos ? "\t" : "    ");
  return text.append(raise_statement(assertion, source));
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
  const auto lines = whole_lines_of(*assertion, site.source);
  if (!indent || !lines) return std::nullopt;
  std::string block =
      raising_block(*assertion, site.source, *indent, line_ending(*lines, site.source));
  Fix fix{Rule::AssertInProduction,
          "TOL-010: raise AssertionError explicitly (also under python -O)",
          {}};
  fix.edits.push_back(
      {ts_node_start_byte(*assertion), ts_node_end_byte(*assertion), std::move(block)});
  return fix;
}

}  // namespace tolvar
