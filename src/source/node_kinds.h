// The node kinds that the walks dispatch on and the fix generators ask for,
// looked up by symbol number. Comparing kind texts at every node of every
// walk is measurable, and a text compared in place of a kind fails silently
// when the grammar renames it; a table from symbol to kind, filled once from
// the grammar's own symbol names, gives the same answer as comparing
// ts_node_type's text.
#pragma once

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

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
  // The kinds from here to StatementContainer are told apart for the fix
  // generators; the rule walk sees each as the group it stands in
  // (group_of). In the group StatementContainer, Block to TryStatement:
  Block,
  DecoratedDefinition,
  ElifClause,
  ForStatement,
  TryStatement,
  // In the group Expression, Attribute to NonlocalStatement:
  Attribute,
  Subscript,
  BinaryOperator,
  BooleanOperator,
  ComparisonOperator,
  ConditionalExpression,
  NamedExpression,
  Lambda,
  LambdaParameters,
  String,
  StringContent,
  ListComprehension,
  SetComprehension,
  DictionaryComprehension,
  GeneratorExpression,
  ForInClause,
  ListSplatPattern,
  DictionarySplatPattern,
  KeywordArgument,
  ArgumentList,
  Parameters,
  DefaultParameter,
  TypedParameter,
  TypedDefaultParameter,
  GenericType,
  NotOperator,
  UnaryOperator,
  ConcatenatedString,
  List,
  Tuple,
  Set,
  Dictionary,
  Pair,
  ParenthesizedExpression,
  PatternList,
  TuplePattern,
  ListPattern,
  Decorator,
  DottedName,
  AliasedImport,
  DeleteStatement,
  GlobalStatement,
  NonlocalStatement,
  // Each its own group:
  ExpressionStatement,
  AugmentedAssignment,
  Comment,
  Identifier,
  None,
  AsPattern,
  AsPatternTarget,
  CasePattern,
  WildcardImport,
  TypeAliasStatement,
  // Literals and the parts of strings:
  Integer,
  Float,
  True,
  False,
  Ellipsis,
  StringStart,
  StringEnd,
  EscapeSequence,
  EscapeInterpolation,
  // Operator and keyword tokens:
  EqualsOperator,  // ==
  IsOperator,      // is
  IsNotOperator,   // is not
  NotKeyword,      // not
  InOperator,      // in
  NotInOperator,   // not in
  PlusToken,       // +
  MinusToken,      // -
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

// A grammar symbol's name and the kind it reads as: a named node's type, or
// an anonymous token's text.
struct GrammarName {
  std::string_view name;
  NodeKind kind;
  bool named;
};

// Every name the kinds are read from.
std::span<const GrammarName> grammar_names();

// The group a kind stands in for the walks: StatementContainer or
// Expression for the kinds told apart only for the fix generators (by their
// place in NodeKind), else the kind itself.
constexpr NodeKind group_of(NodeKind kind) {
  if (kind >= NodeKind::Block && kind <= NodeKind::TryStatement) {
    return NodeKind::StatementContainer;
  }
  if (kind >= NodeKind::Attribute && kind <= NodeKind::NonlocalStatement) {
    return NodeKind::Expression;
  }
  return kind;
}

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
    case NodeKind::Block:
    case NodeKind::DecoratedDefinition:
    case NodeKind::ElifClause:
    case NodeKind::ForStatement:
    case NodeKind::TryStatement:
    case NodeKind::ExpressionStatement:
    case NodeKind::AugmentedAssignment:
    case NodeKind::WildcardImport:
    case NodeKind::TypeAliasStatement:
    case NodeKind::StatementContainer:
      return InExpressions::Never;
    case NodeKind::Other:
    case NodeKind::Attribute:
    case NodeKind::Subscript:
    case NodeKind::BinaryOperator:
    case NodeKind::BooleanOperator:
    case NodeKind::ComparisonOperator:
    case NodeKind::ConditionalExpression:
    case NodeKind::NamedExpression:
    case NodeKind::Lambda:
    case NodeKind::LambdaParameters:
    case NodeKind::String:
    case NodeKind::StringContent:
    case NodeKind::ListComprehension:
    case NodeKind::SetComprehension:
    case NodeKind::DictionaryComprehension:
    case NodeKind::GeneratorExpression:
    case NodeKind::ForInClause:
    case NodeKind::ListSplatPattern:
    case NodeKind::DictionarySplatPattern:
    case NodeKind::KeywordArgument:
    case NodeKind::ArgumentList:
    case NodeKind::Parameters:
    case NodeKind::DefaultParameter:
    case NodeKind::TypedParameter:
    case NodeKind::TypedDefaultParameter:
    case NodeKind::GenericType:
    case NodeKind::Decorator:
    case NodeKind::DottedName:
    case NodeKind::AliasedImport:
    case NodeKind::DeleteStatement:
    case NodeKind::GlobalStatement:
    case NodeKind::NonlocalStatement:
    case NodeKind::Comment:
    case NodeKind::Identifier:
    case NodeKind::None:
    case NodeKind::AsPattern:
    case NodeKind::AsPatternTarget:
    case NodeKind::CasePattern:
    case NodeKind::EqualsOperator:
    case NodeKind::IsOperator:
    case NodeKind::IsNotOperator:
    case NodeKind::NotKeyword:
    case NodeKind::InOperator:
    case NodeKind::NotInOperator:
    case NodeKind::PlusToken:
    case NodeKind::MinusToken:
    case NodeKind::NotOperator:
    case NodeKind::UnaryOperator:
    case NodeKind::ConcatenatedString:
    case NodeKind::List:
    case NodeKind::Tuple:
    case NodeKind::Set:
    case NodeKind::Dictionary:
    case NodeKind::Pair:
    case NodeKind::ParenthesizedExpression:
    case NodeKind::PatternList:
    case NodeKind::TuplePattern:
    case NodeKind::ListPattern:
    case NodeKind::Integer:
    case NodeKind::Float:
    case NodeKind::True:
    case NodeKind::False:
    case NodeKind::Ellipsis:
    case NodeKind::StringStart:
    case NodeKind::StringEnd:
    case NodeKind::EscapeSequence:
    case NodeKind::EscapeInterpolation:
    case NodeKind::Expression:
      return InExpressions::Anywhere;
  }
  return InExpressions::Anywhere;
}

// A kind told apart from its group stands where the group does.
constexpr bool kinds_stand_with_their_groups() {
  for (std::size_t at = 0; at < NODE_KIND_COUNT; ++at) {
    const auto kind = static_cast<NodeKind>(at);
    if (where_in_expressions(kind) != where_in_expressions(group_of(kind))) return false;
  }
  return true;
}
static_assert(kinds_stand_with_their_groups());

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

// A number, `True`, `False`, `None` or `...`: a literal that runs no code.
constexpr bool is_scalar_literal(NodeKind kind) {
  switch (kind) {
    case NodeKind::Integer:
    case NodeKind::Float:
    case NodeKind::True:
    case NodeKind::False:
    case NodeKind::None:
    case NodeKind::Ellipsis:
      return true;
    default:
      return false;
  }
}

// A piece of a string literal other than an interpolation (an f-string's
// `{x}` runs the program's `__format__`).
constexpr bool is_plain_string_part(NodeKind kind) {
  switch (kind) {
    case NodeKind::String:
    case NodeKind::ConcatenatedString:
    case NodeKind::StringStart:
    case NodeKind::StringContent:
    case NodeKind::StringEnd:
    case NodeKind::EscapeSequence:
    case NodeKind::EscapeInterpolation:
      return true;
    default:
      return false;
  }
}

// Whether every child of the node is an expression: the nodes whose inside
// the rule walk may pass over.
constexpr bool holds_only_expressions(NodeKind kind) {
  return group_of(kind) == NodeKind::Expression || kind == NodeKind::ReturnStatement ||
         kind == NodeKind::RaiseStatement || kind == NodeKind::AssertStatement;
}

// Whether a statement, a definition or an import can lie below `node`: the
// node holds statements, or its subtree has a syntax error (error recovery
// may put anything anywhere).
inline bool may_hold_statements(TSNode node, NodeKind kind) {
  switch (group_of(kind)) {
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
