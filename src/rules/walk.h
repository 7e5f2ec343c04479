// The rule walk: the nodes of one file in pre-order, each through the checks
// registered for its kind.
#pragma once

#include <tree_sitter/api.h>

#include <span>

#include "rules/rule_context.h"
#include "source/node_kinds.h"

namespace tolvar {

// Visits `top` and the nodes below it (anonymous and ERROR nodes included),
// parents before children, siblings left to right, without native recursion.
// With Reach::Needed it passes over the inside of expressions that cannot
// hold a checked node; the findings are the same as with Reach::EveryNode.
void walk_tree(TSNode top, RuleContext& ctx, Reach reach = Reach::Needed);

// The same for a subtree whose ancestors (root first) are `above`: a
// top-level statement is walked alone with the module above it, and its
// checks see what they would see in the walk of the whole tree.
void walk_subtree_below(TSNode top, std::span<const TSNode> above, RuleContext& ctx,
                        Reach reach = Reach::Needed);

// Runs the file checks (after the walk).
void run_file_checks(const RuleContext& ctx, TSNode root);

}  // namespace tolvar
