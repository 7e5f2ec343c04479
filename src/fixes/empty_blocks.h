// Blocks without a statement. tree-sitter accepts a block whose statements
// are all gone (a body or clause left with comments only), but Python does
// not compile it, so the fix engine refuses edits that leave one.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <vector>

namespace tolvar {

// The first bytes of the blocks below `root` (bodies and clauses of
// definitions and compound statements, a match's cases) that hold no
// statement, in order. Comments are no statements; `pass` and `...` are.
std::vector<std::uint32_t> empty_block_starts(TSNode root);

}  // namespace tolvar
