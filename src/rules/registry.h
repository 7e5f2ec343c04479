// The one place where checks are registered: which check runs on which node
// kind for which rule. The walk dispatches from this table, and decides from
// it which parts of a tree it may pass over.
#pragma once

#include <tree_sitter/api.h>

#include "rules/checks.h"
#include "rules/rule_table.h"
#include "source/node_kinds.h"

namespace tolvar {

using NodeCheck = void (*)(const RuleContext&, TSNode);
using FileCheck = void (*)(const RuleContext&, TSNode root);

struct NodeCheckEntry {
  Rule rule;
  NodeKind kind;
  NodeCheck check;
};

struct FileCheckEntry {
  Rule rule;
  FileCheck check;
};

// By rule code. Checks of one node kind run in this order; the report's
// order does not depend on it (findings are sorted, and no two checks of
// one rule report at one node).
inline constexpr NodeCheckEntry NODE_CHECKS[] = {
    {Rule::PredicateInFunction, NodeKind::FunctionDefinition, check_predicate_in_function},
    {Rule::LoftFromCaller, NodeKind::FunctionDefinition, check_loft_from_caller},
    {Rule::NestedImport, NodeKind::ImportStatement, check_nested_import},
    {Rule::NestedImport, NodeKind::ImportFromStatement, check_nested_import},
    {Rule::DocstringConvention, NodeKind::FunctionDefinition, check_docstring_convention},
    {Rule::RedundantTypeHint, NodeKind::Assignment, check_redundant_type_hint},
    {Rule::PytestExpectedLeft, NodeKind::AssertStatement, check_pytest_expected_left},
    {Rule::LoggingDynamicQuote, NodeKind::Call, check_logging_dynamic_quote},
    {Rule::EmptyStringReturn, NodeKind::ReturnStatement, check_empty_string_return},
    {Rule::AssertInProduction, NodeKind::AssertStatement, check_assert_in_production},
    {Rule::NonePolymorphism, NodeKind::IfStatement, check_none_polymorphism},
    {Rule::DirectRaisesOnly, NodeKind::FunctionDefinition, check_direct_raises_only},
    {Rule::WidgetTooltip, NodeKind::Call, check_empty_tooltip},
    {Rule::WidgetTooltip, NodeKind::Assignment, check_widget_assignment},
    {Rule::WidgetTooltip, NodeKind::ClassDefinition, check_widget_construction},
    {Rule::WidgetTooltip, NodeKind::FunctionDefinition, check_function_widgets},
    {Rule::QtModelParent, NodeKind::Call, check_qt_model_constructor},
    {Rule::QtModelParent, NodeKind::ClassDefinition, check_qt_model_subclass},
    // scripts/new-rule adds rows above this line.
};

inline constexpr FileCheckEntry FILE_CHECKS[] = {
    {Rule::ModuleOrder, check_module_order},
};

}  // namespace tolvar
