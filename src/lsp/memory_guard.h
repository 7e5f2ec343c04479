// Running out of memory in a parse. tree-sitter ends the process when an
// allocation fails; the server hands it allocation functions that, on a
// failure, give it a block of a pool kept for this and raise a flag that
// stops the parse under way. The parse then returns no tree, and the
// document (or scanned file) is given up instead of the server.
#pragma once

#include <cstddef>

#include "source/syntax_tree.h"

namespace tolvar::lsp {

// Installs the allocation functions; once per process, before any parse.
void install_memory_guard();

// The limits that make a parse stop once memory has run out.
ParseLimits guarded_parse(std::uint64_t timeout_micros = 0);

// Whether memory ran out since the guard was last armed.
bool memory_ran_out();

// Once every tree and parser of the parse that ran out is gone: the pool
// is free again.
void rearm_memory_guard();

}  // namespace tolvar::lsp
