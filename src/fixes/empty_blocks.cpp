#include "fixes/empty_blocks.h"

#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// Whether a node of the kind can hold a block: blocks sit only in the
// module's statements and their bodies, never inside an expression, so the
// walk passes over everything else.
bool may_hold_blocks(NodeKind kind) {
  switch (kind) {
    case NodeKind::Module:
    case NodeKind::ClassDefinition:
    case NodeKind::FunctionDefinition:
    case NodeKind::IfStatement:
      return true;
    default:
      return group_of(kind) == NodeKind::StatementContainer;
  }
}

bool holds_a_statement(TSNode block) {
  bool found = false;
  for_each_named_child(block, [&](TSNode child) {
    if (kind_of(child) != NodeKind::Comment) found = true;
  });
  return found;
}

}  // namespace

std::vector<std::uint32_t> empty_block_starts(TSNode root) {
  std::vector<std::uint32_t> starts;
  walk_subtree(root, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (!may_hold_blocks(kind)) return Descend::Over;
    if (kind == NodeKind::Block && !holds_a_statement(node)) {
      starts.push_back(ts_node_start_byte(node));
    }
    return Descend::Into;
  });
  return starts;
}

}  // namespace tolvar
