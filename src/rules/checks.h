// Every node check: a plain function of the file's context and one node that
// reports only through emit_diagnostic and keeps no state between nodes.
#pragma once

#include <tree_sitter/api.h>

#include <initializer_list>
#include <optional>

#include "rules/rule_context.h"
#include "source/node_kinds.h"

namespace tolvar {

// Function shape (TOL-001, TOL-009, TOL-010).
void check_predicate_in_function(const RuleContext& ctx, TSNode function);
void check_empty_string_return(const RuleContext& ctx, TSNode return_statement);
void check_assert_in_production(const RuleContext& ctx, TSNode assertion);

// Parameter values (TOL-002).
void check_loft_from_caller(const RuleContext& ctx, TSNode function);

// Imports and module order (TOL-003, TOL-008).
void check_nested_import(const RuleContext& ctx, TSNode import);
void check_module_order(const RuleContext& ctx, TSNode root);

// Docstrings (TOL-004, TOL-012).
void check_docstring_convention(const RuleContext& ctx, TSNode function);
void check_direct_raises(const RuleContext& ctx, TSNode function);

// Annotations and None (TOL-005, TOL-011).
void check_redundant_annotation(const RuleContext& ctx, TSNode assignment);
void check_none_polymorphism(const RuleContext& ctx, TSNode if_statement);

// Tests and logging (TOL-006, TOL-007).
void check_pytest_equality(const RuleContext& ctx, TSNode assertion);
void check_logging_placeholder(const RuleContext& ctx, TSNode call);

// Qt (TOL-013, TOL-014).
void check_qt_model_constructor(const RuleContext& ctx, TSNode call);
void check_empty_tooltip(const RuleContext& ctx, TSNode call);
void check_widget_assignment(const RuleContext& ctx, TSNode assignment);
void check_qt_model_subclass(const RuleContext& ctx, TSNode class_definition);
void check_widget_construction(const RuleContext& ctx, TSNode class_definition);
void check_function_widgets(const RuleContext& ctx, TSNode function);
// Decides the Qt model subclass checks that were deferred until the project's
// Qt model classes were closed.
void finish_qt_model_subclasses(const std::vector<PendingModelClass>& pending,
                                const NameSet& qt_model_classes, std::vector<Diagnostic>& findings,
                                std::string_view path, std::string_view source,
                                const Config& config, bool strict);

// Ancestor queries over ctx.ancestors (root first, nearest last).
std::optional<TSNode> nearest_ancestor_of_kind(const RuleContext& ctx,
                                               std::initializer_list<NodeKind> kinds);
bool has_ancestor_of_kind(const RuleContext& ctx, NodeKind kind);

}  // namespace tolvar
