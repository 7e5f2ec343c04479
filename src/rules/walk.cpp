#include "rules/walk.h"

#include <algorithm>
#include <vector>

#include "rules/checks.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {

std::optional<TSNode> nearest_ancestor_of_kind(const RuleContext& ctx,
                                               std::initializer_list<NodeKind> kinds) {
  for (auto it = ctx.ancestors.rbegin(); it != ctx.ancestors.rend(); ++it) {
    if (std::find(kinds.begin(), kinds.end(), kind_of(*it)) != kinds.end()) return *it;
  }
  return std::nullopt;
}

bool has_ancestor_of_kind(const RuleContext& ctx, NodeKind kind) {
  return nearest_ancestor_of_kind(ctx, {kind}).has_value();
}

void check_node(const RuleContext& ctx, TSNode node, NodeKind kind) {
  switch (kind) {
    case NodeKind::Call:
      check_logging_placeholder(ctx, node);
      check_qt_model_constructor(ctx, node);
      check_empty_tooltip(ctx, node);
      break;
    case NodeKind::Assignment:
      check_redundant_annotation(ctx, node);
      check_widget_assignment(ctx, node);
      break;
    case NodeKind::IfStatement:
      check_none_polymorphism(ctx, node);
      break;
    case NodeKind::ImportStatement:
    case NodeKind::ImportFromStatement:
      check_nested_import(ctx, node);
      break;
    case NodeKind::AssertStatement:
      if (contains(ctx.path, "test")) {
        check_pytest_equality(ctx, node);
      } else {
        check_assert_in_production(ctx, node);
      }
      break;
    case NodeKind::ClassDefinition:
      check_qt_model_subclass(ctx, node);
      check_widget_construction(ctx, node);
      break;
    case NodeKind::ReturnStatement:
      check_empty_string_return(ctx, node);
      break;
    case NodeKind::FunctionDefinition:
      check_loft_from_caller(ctx, node);
      check_docstring_convention(ctx, node);
      check_predicate_in_function(ctx, node);
      check_direct_raises(ctx, node);
      if (!has_ancestor_of_kind(ctx, NodeKind::ClassDefinition)) check_function_widgets(ctx, node);
      break;
    case NodeKind::Other:
    case NodeKind::StatementContainer:
    case NodeKind::Expression:
      break;
  }
}

namespace {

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

// Whether the walk can pass over the node's children: an expression without
// syntax errors and without a '(' holds no call and no other checked kind.
bool children_unchecked(TSNode node, NodeKind kind, OpeningParens& parens) {
  return (kind == NodeKind::Expression || kind == NodeKind::ReturnStatement) &&
         !ts_node_has_error(node) &&
         !parens.occur_within(ts_node_start_byte(node), ts_node_end_byte(node));
}

}  // namespace

void walk_tree(TSNode top, RuleContext& ctx, Reach reach) {
  // One cursor for the whole walk; the ancestor stack mirrors its position.
  std::vector<TSNode> ancestors;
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

}  // namespace tolvar
