#include "rules/walk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/registry.h"
#include "source/node_kinds.h"

namespace tolvar {
namespace {

// Whether an error-free expression without a "(" can hold a checked node:
// only when some checked kind may stand anywhere inside expressions.
constexpr bool paren_free_expressions_hold_checked_nodes() {
  const auto anywhere = [](const auto& entry) {
    return where_in_expressions(entry.kind) == InExpressions::Anywhere;
  };
  return std::any_of(std::begin(NODE_CHECKS), std::end(NODE_CHECKS), anywhere) ||
         std::any_of(std::begin(PROJECT_CHECKS), std::end(PROJECT_CHECKS), anywhere);
}

// The registered checks of one node kind, in the tables' order: the node
// checks, and the rows of the project checks that note such a node.
struct KindChecks {
  std::vector<NodeCheck> checks;
  std::vector<std::uint16_t> project_checks;
};
using ChecksByKind = std::array<KindChecks, NODE_KIND_COUNT>;

const ChecksByKind& checks_by_kind() {
  static const ChecksByKind table = [] {
    ChecksByKind by_kind;
    for (const NodeCheckEntry& entry : NODE_CHECKS) {
      by_kind[static_cast<std::size_t>(entry.kind)].checks.push_back(entry.check);
    }
    static_assert(std::size(PROJECT_CHECKS) <= UINT16_MAX, "a note keeps its row in 16 bits");
    for (std::size_t row = 0; row < std::size(PROJECT_CHECKS); ++row) {
      const auto kind = static_cast<std::size_t>(PROJECT_CHECKS[row].kind);
      by_kind[kind].project_checks.push_back(static_cast<std::uint16_t>(row));
    }
    return by_kind;
  }();
  return table;
}

// Answers "is there a '(' between these bytes?" for ranges whose starts come
// in pre-order, so never decrease: the next '(' at or after the last start
// is kept, and each byte of the text is searched at most once.
class OpeningParens {
 public:
  explicit OpeningParens(std::string_view text) : text_(text), next_(text.find('(')) {}

  bool occur_within(std::uint32_t start, std::uint32_t end) {
    if (start < last_start_ || (next_ != std::string_view::npos && next_ < start)) {
      next_ = text_.find('(', start);
    }
    last_start_ = start;
    return next_ < end;
  }

 private:
  std::string_view text_;
  std::size_t next_;
  std::uint32_t last_start_ = 0;
};

// Whether the walk can pass over the node's children: they are error-free
// expressions, and without a "(" they hold no checked node.
bool children_unchecked(TSNode node, NodeKind kind, OpeningParens& parens) {
  if constexpr (paren_free_expressions_hold_checked_nodes()) return false;
  return holds_only_expressions(kind) && !ts_node_has_error(node) &&
         !parens.occur_within(ts_node_start_byte(node), ts_node_end_byte(node));
}

void check_node(const RuleContext& ctx, TSNode node, NodeKind kind) {
  const KindChecks& registered = checks_by_kind()[static_cast<std::size_t>(kind)];
  for (const NodeCheck check : registered.checks) check(ctx, node);
  for (const std::uint16_t row : registered.project_checks) {
    std::optional<CheckRecord> record = PROJECT_CHECKS[row].note(ctx, node);
    if (!record) continue;
    ctx.project_notes.push_back(
        ProjectNote{row, finding_node_of(node), ts_node_start_point(node), std::move(*record)});
  }
}

}  // namespace

void walk_tree(TSNode top, RuleContext& ctx, Reach reach) {
  walk_subtree_below(top, {}, ctx, reach);
}

void walk_subtree_below(TSNode top, std::span<const TSNode> above, RuleContext& ctx, Reach reach) {
  // One cursor for the whole walk; the ancestor stack mirrors its position.
  std::vector<TSNode> ancestors(above.begin(), above.end());
  OpeningParens parens(ctx.source);
  TSTreeCursor cursor = ts_tree_cursor_new(top);
  for (;;) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    const NodeKind kind = kind_of(node);
    ctx.ancestors = ancestors;
    check_node(ctx, node, kind);
    const bool enter = reach == Reach::EveryNode || !children_unchecked(node, kind, parens);
    if (enter && ts_tree_cursor_goto_first_child(&cursor)) {
      ancestors.push_back(node);
      continue;
    }
    bool moved = false;
    while (!(moved = ts_tree_cursor_goto_next_sibling(&cursor))) {
      if (!ts_tree_cursor_goto_parent(&cursor)) break;
      ancestors.pop_back();
    }
    if (!moved) break;
  }
  ts_tree_cursor_delete(&cursor);
  ctx.ancestors = {};
}

void run_file_checks(const RuleContext& ctx, TSNode root) {
  for (const FileCheckEntry& entry : FILE_CHECKS) entry.check(ctx, root);
}

}  // namespace tolvar
