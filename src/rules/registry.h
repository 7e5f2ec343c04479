// The one place where checks are registered: which check runs on which node
// kind for which rule, which runs once per file, and which waits for the
// whole project. The walk dispatches from these tables, and decides from
// them which parts of a tree it may pass over; the project stage decides
// the project checks' notes.
#pragma once

#include <tree_sitter/api.h>

#include <optional>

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

// A check whose decision needs every project file. During the walk it notes
// what the decision needs about a node of its kind (or nothing); after the
// project's closure it decides each note. A decision is open while the
// files beyond the project's own (under the import roots) could still
// change it: only then are those files searched.
using NoteCheck = std::optional<CheckRecord> (*)(const RuleContext&, TSNode);
using OpenCheck = bool (*)(const CheckRecord&, const ProjectView&);
using DecideCheck = void (*)(const ProjectNote&, const ProjectView&, Emitter&);

struct ProjectCheckEntry {
  Rule rule;
  NodeKind kind;
  NoteCheck note;
  OpenCheck open;
  DecideCheck decide;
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
    // scripts/new-rule adds rows above this line.
};

inline constexpr FileCheckEntry FILE_CHECKS[] = {
    {Rule::ModuleOrder, check_module_order},
};

// A note's `check` is its row here.
inline constexpr ProjectCheckEntry PROJECT_CHECKS[] = {
    {Rule::QtModelParent, NodeKind::ClassDefinition, note_qt_model_subclass, qt_model_subclass_open,
     decide_qt_model_subclass},
};

}  // namespace tolvar
