// The rule walk: every node of one file, in pre-order, through check_node.
#pragma once

#include <tree_sitter/api.h>

#include "rules/rule_context.h"

namespace tolvar {

// Visits `top` and every node below it (anonymous and ERROR nodes included),
// parents before children, siblings left to right, without native recursion.
void walk_tree(TSNode top, RuleContext& ctx);

// Runs the checks that belong to the node's kind, in the table's order.
void check_node(const RuleContext& ctx, TSNode node);

}  // namespace tolvar
