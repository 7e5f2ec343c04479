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
  ReturnStatement,
  // Holds statements (the module, blocks, compound statements and their
  // clauses, decorated definitions); not one of the kinds above.
  StatementContainer,
  // An expression or a simple statement of expressions: without errors it
  // holds no statement, assignment or definition, and a call below it needs
  // a "(" inside its text.
  Expression,
};

NodeKind kind_of(TSNode node);

// How much of a tree a walk visits: every node, or only the nodes whose
// subtrees can hold what the walk looks for. Both give the same findings
// and facts; EveryNode is the plain reference that tests compare against.
enum class Reach : std::uint8_t { Needed, EveryNode };

// Whether a statement, a definition or an import can lie below `node`: the
// node holds statements, or its subtree has a syntax error (error recovery
// may put anything anywhere).
inline bool may_hold_statements(TSNode node, NodeKind kind) {
  switch (kind) {
    case NodeKind::StatementContainer:
    case NodeKind::IfStatement:
    case NodeKind::ClassDefinition:
    case NodeKind::FunctionDefinition:
      return true;
    default:
      return ts_node_has_error(node);
  }
}

}  // namespace tolvar
