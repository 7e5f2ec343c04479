// TOL-006: `assert x == 90` becomes `assert 90 == x`, only when the condition
// is one `==` comparison of two operands on one line; a message stays put.
// The swap evaluates the right operand first. It is safe when that operand
// is inert: literals and displays of them, which run no code of the program
// and cannot raise, and names, when the left operand is inert too (so it
// cannot rebind them). Any other swap (`assert first() == [mark()]`) may
// change what the assertion sees and is the unsafe generator's.
#include <string_view>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

struct Operands {
  TSNode left;
  TSNode right;
};

std::optional<Operands> swappable_operands(const FixSite& site) {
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
  return Operands{ts_node_child(*condition, 0), ts_node_child(*condition, 2)};
}

// `-1` or `+2.5`: a sign on a number runs no code and cannot raise.
bool is_signed_number(TSNode node) {
  if (kind_of(node) != NodeKind::UnaryOperator || ts_node_child_count(node) != 2) return false;
  const TSNode sign = ts_node_child(node, 0);
  const TSNode number = ts_node_child(node, 1);
  return (kind_of(sign) == NodeKind::MinusToken || kind_of(sign) == NodeKind::PlusToken) &&
         (kind_of(number) == NodeKind::Integer || kind_of(number) == NodeKind::Float);
}

// Whether the value is built of scalars, strings and tuples only, so that
// hashing it (as a set element or a dict key) runs no code and cannot raise.
bool is_inert_hashable(TSNode value) {
  bool inert = true;
  walk_subtree(value, [&](TSNode node) {
    if (!is_named(node)) return Descend::Over;
    if (is_scalar_literal(kind_of(node)) || is_signed_number(node)) return Descend::Over;
    if (is_plain_string_part(kind_of(node)) || kind_of(node) == NodeKind::Tuple ||
        kind_of(node) == NodeKind::ParenthesizedExpression) {
      return Descend::Into;
    }
    inert = false;
    return Descend::Stop;
  });
  return inert;
}

// A set's elements and a dict's keys must hash without running code.
bool holds_inert_keys(TSNode display) {
  bool inert = true;
  for_each_named_child(display, [&](TSNode item) {
    const bool pair = kind_of(item) == NodeKind::Pair;
    const auto key = pair ? field_child(item, "key") : std::optional<TSNode>(item);
    if (!key || (!pair && kind_of(display) == NodeKind::Dictionary) || !is_inert_hashable(*key)) {
      inert = false;
    }
  });
  return inert;
}

// Whether evaluating the operand runs none of the program's code, binds
// nothing and cannot raise (but for an unbound name, when names are read).
bool is_inert(TSNode operand, bool names_read) {
  bool inert = true;
  walk_subtree(operand, [&](TSNode node) {
    if (!is_named(node)) return Descend::Over;
    if (is_scalar_literal(kind_of(node)) || is_signed_number(node)) return Descend::Over;
    if (kind_of(node) == NodeKind::Identifier && names_read) return Descend::Over;
    if (is_plain_string_part(kind_of(node)) || kind_of(node) == NodeKind::List ||
        kind_of(node) == NodeKind::Tuple || kind_of(node) == NodeKind::ParenthesizedExpression ||
        kind_of(node) == NodeKind::Pair) {
      return Descend::Into;
    }
    if ((kind_of(node) == NodeKind::Set || kind_of(node) == NodeKind::Dictionary) &&
        holds_inert_keys(node)) {
      return Descend::Into;
    }
    inert = false;
    return Descend::Stop;
  });
  return inert;
}

// Whether evaluating the right operand first leaves the assertion as it was.
bool keeps_evaluation(const Operands& operands) {
  return is_inert(operands.right, is_inert(operands.left, true));
}

Fix swap(const Operands& operands, std::string_view source, const char* title) {
  Fix fix{Rule::PytestExpectedLeft, title, {}};
  const auto [left, right] = operands;
  fix.edits.push_back(
      {ts_node_start_byte(left), ts_node_end_byte(left), std::string(node_text(right, source))});
  fix.edits.push_back(
      {ts_node_start_byte(right), ts_node_end_byte(right), std::string(node_text(left, source))});
  return fix;
}

}  // namespace

std::optional<Fix> fix_pytest_expected_left(const FixSite& site) {
  const auto operands = swappable_operands(site);
  if (!operands || !keeps_evaluation(*operands)) return std::nullopt;
  return swap(*operands, site.source, "TOL-006: put the expected value on the left of ==");
}

std::optional<Fix> fix_pytest_expected_left_reordered(const FixSite& site) {
  const auto operands = swappable_operands(site);
  if (!operands || keeps_evaluation(*operands)) return std::nullopt;
  return swap(*operands, site.source,
              "TOL-006: put the expected value on the left of == (evaluates it first)");
}

}  // namespace tolvar
