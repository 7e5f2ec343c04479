// The node kinds that the walks dispatch on, looked up by symbol number.
// Comparing kind texts at every node of every walk is measurable; a table
// from symbol to kind, filled once from the grammar's own symbol names,
// gives the same answer as comparing ts_node_type's text.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>

namespace tolvar {

enum class NodeKind : std::uint8_t {
  Other,
  Call,
  Assignment,
  IfStatement,
  ImportStatement,
  ImportFromStatement,
  AssertStatement,
  ClassDefinition,
  FunctionDefinition,
};

NodeKind kind_of(TSNode node);

}  // namespace tolvar
