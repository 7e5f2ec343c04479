// Questions about the ancestors of the node being checked (ctx.ancestors,
// root first, nearest last), answered without climbing the tree.
#pragma once

#include <tree_sitter/api.h>

#include <initializer_list>
#include <optional>

#include "rules/rule_context.h"
#include "source/node_kinds.h"

namespace tolvar {

std::optional<TSNode> nearest_ancestor_of_kind(const RuleContext& ctx,
                                               std::initializer_list<NodeKind> kinds);

bool has_ancestor_of_kind(const RuleContext& ctx, NodeKind kind);

}  // namespace tolvar
