// The node kinds that the walks dispatch on, looked up by symbol number.
// Comparing kind texts at every node of every walk is measurable; a table
// from symbol to kind, filled once from the grammar's own symbol names,
// gives the same answer as comparing ts_node_type's text.
#pragma once

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>

namespace tolvar {

enum class NodeKind : std::uint8_t {
  Other,
  Module,
  Call,
  Assignment,
  IfStatement,
  ImportStatement,
  ImportFromStatement,
  FutureImportStatement,
  AssertStatement,
  ClassDefinition,
  FunctionDefinition,
  ReturnStatement,
  RaiseStatement,
  // Holds statements (blocks, compound statements and their
  // clauses, decorated definitions); not one of the kinds above.
  StatementContainer,
  // An expression or a simple statement of expressions: without errors it
  // holds no statement, assignment or definition, and a call below it needs
  // a "(" inside its text.
  Expression,  // stays last: NODE_KIND_COUNT follows it
};

inline constexpr std::size_t NODE_KIND_COUNT = static_cast<std::size_t>(NodeKind::Expression) + 1;

NodeKind kind_of(TSNode node);

// How much of a tree a walk visits: every node, or only the nodes whose
// subtrees can hold what the walk looks for. Both give the same findings
// and facts; EveryNode is the plain reference that tests compare against.
enum class Reach : std::uint8_t { Needed, EveryNode };

// Whether a node of the kind can stand inside an error-free expression or
// simple statement of expressions, and what its text then always holds. The
// rule walk passes over such expressions only when no checked kind can stand
// there unseen; a new kind must say where it stands.
enum class InExpressions : std::uint8_t { Never, OnlyWithParen, Anywhere };

constexpr InExpressions where_in_expressions(NodeKind kind) {
  switch (kind) {
    case NodeKind::Call:
      return InExpressions::OnlyWithParen;
    case NodeKind::Module:
    case NodeKind::Assignment:
    case NodeKind::IfStatement:
    case NodeKind::ImportStatement:
    case NodeKind::ImportFromStatement:
    case NodeKind::FutureImportStatement:
    case NodeKind::AssertStatement:
    case NodeKind::ClassDefinition:
    case NodeKind::FunctionDefinition:
    case NodeKind::ReturnStatement:
    case NodeKind::RaiseStatement:
    case NodeKind::StatementContainer:
      return InExpressions::Never;
    case NodeKind::Other:
    case NodeKind::Expression:
      return InExpressions::Anywhere;
  }
  return InExpressions::Anywhere;
}

// Whether `from __future__ import` counts as an import statement: it binds
// its names as the others do, but is a directive to the compiler that must
// come first in the module.
enum class FutureImports : std::uint8_t { Excluded, Included };

constexpr bool is_import_statement(NodeKind kind, FutureImports futures) {
  return kind == NodeKind::ImportStatement || kind == NodeKind::ImportFromStatement ||
         (futures == FutureImports::Included && kind == NodeKind::FutureImportStatement);
}

inline bool is_import_statement(TSNode node, FutureImports futures) {
  return is_import_statement(kind_of(node), futures);
}

// Whether every child of the node is an expression: the nodes whose inside
// the rule walk may pass over.
constexpr bool holds_only_expressions(NodeKind kind) {
  return kind == NodeKind::Expression || kind == NodeKind::ReturnStatement ||
         kind == NodeKind::RaiseStatement || kind == NodeKind::AssertStatement;
}

// Whether a statement, a definition or an import can lie below `node`: the
// node holds statements, or its subtree has a syntax error (error recovery
// may put anything anywhere).
inline bool may_hold_statements(TSNode node, NodeKind kind) {
  switch (kind) {
    case NodeKind::Module:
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
