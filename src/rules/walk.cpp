#include "rules/walk.h"

#include <vector>

#include "rules/checks.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {

bool has_ancestor_of_kind(const RuleContext& ctx, NodeKind kind) {
  for (const TSNode& ancestor : ctx.ancestors) {
    if (kind_of(ancestor) == kind) return true;
  }
  return false;
}

void check_node(const RuleContext& ctx, TSNode node) {
  switch (kind_of(node)) {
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
    case NodeKind::FunctionDefinition:
      check_empty_string_return(ctx, node);
      check_loft_from_caller(ctx, node);
      check_docstring_convention(ctx, node);
      check_predicate_in_function(ctx, node);
      check_direct_raises(ctx, node);
      if (!has_ancestor_of_kind(ctx, NodeKind::ClassDefinition)) check_function_widgets(ctx, node);
      break;
    case NodeKind::Other:
      break;
  }
}

void walk_tree(TSNode top, RuleContext& ctx) {
  // One cursor for the whole walk; the ancestor stack mirrors its position.
  std::vector<TSNode> ancestors;
  TSTreeCursor cursor = ts_tree_cursor_new(top);
  for (;;) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    ctx.ancestors = ancestors;
    check_node(ctx, node);
    if (ts_tree_cursor_goto_first_child(&cursor)) {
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
