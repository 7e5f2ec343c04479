// Every check, one file each under rules/checks/. A node check is a plain
// function of the file's context and one node: guard clauses, then its
// findings through emit(). A project check, whose decision needs every
// project file, is two: one notes what the decision needs about a node
// during the walk, the other decides after the project's closure.
#pragma once

#include <tree_sitter/api.h>

#include <optional>

#include "facts/project_facts.h"
#include "rules/emission.h"
#include "rules/project_note.h"
#include "rules/rule_context.h"

namespace tolvar {

// Node checks, by rule.
void check_predicate_in_function(const RuleContext& ctx, TSNode function);        // TOL-001
void check_loft_from_caller(const RuleContext& ctx, TSNode function);             // TOL-002
void check_nested_import(const RuleContext& ctx, TSNode import);                  // TOL-003
void check_docstring_convention(const RuleContext& ctx, TSNode function);         // TOL-004
void check_redundant_type_hint(const RuleContext& ctx, TSNode assignment);        // TOL-005
void check_pytest_expected_left(const RuleContext& ctx, TSNode assertion);        // TOL-006
void check_logging_dynamic_quote(const RuleContext& ctx, TSNode call);            // TOL-007
void check_empty_string_return(const RuleContext& ctx, TSNode return_statement);  // TOL-009
void check_assert_in_production(const RuleContext& ctx, TSNode assertion);        // TOL-010
void check_none_polymorphism(const RuleContext& ctx, TSNode if_statement);        // TOL-011
void check_direct_raises_only(const RuleContext& ctx, TSNode function);           // TOL-012
void check_empty_tooltip(const RuleContext& ctx, TSNode call);                    // TOL-013
void check_widget_assignment(const RuleContext& ctx, TSNode assignment);          // TOL-013
void check_widget_construction(const RuleContext& ctx, TSNode class_definition);  // TOL-013
void check_function_widgets(const RuleContext& ctx, TSNode function);             // TOL-013
void check_qt_model_constructor(const RuleContext& ctx, TSNode call);             // TOL-014
// scripts/new-rule adds checks above this line.

// File checks, run once per file after the walk.
void check_module_order(const RuleContext& ctx, TSNode root);  // TOL-008

// Project checks, run as the registry's PROJECT_CHECKS says: the note of a
// node (or nothing), whether the files beyond the project's own could still
// change a decision, and the decision.
std::optional<CheckRecord> note_qt_model_subclass(const RuleContext& ctx,
                                                  TSNode class_definition);  // TOL-014
bool qt_model_subclass_open(const CheckRecord& record, const ProjectView& project);
void decide_qt_model_subclass(const ProjectNote& note, const ProjectView& project,
                              Emitter& emitter);

}  // namespace tolvar
