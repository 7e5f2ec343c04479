// The rule walk: the nodes of one file in pre-order, each through the checks
// registered for its kind.
#pragma once

#include <tree_sitter/api.h>

#include "rules/rule_context.h"
#include "source/node_kinds.h"

namespace tolvar {

// Visits `top` and the nodes below it (anonymous and ERROR nodes included),
// parents before children, siblings left to right, without native recursion.
// With Reach::Needed it passes over the inside of expressions that cannot
// hold a checked node; the findings are the same as with Reach::EveryNode.
void walk_tree(TSNode top, RuleContext& ctx, Reach reach = Reach::Needed);

// Runs the file checks (after the walk).
void run_file_checks(const RuleContext& ctx, TSNode root);

}  // namespace tolvar
