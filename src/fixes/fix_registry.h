// The one place where fixes are registered: which generator repairs the
// findings of which rule, and the class of every fix it offers (the engine
// stamps it on them). A rule may have several; the engine takes the first
// one that offers a fix of a class the run allows, and asks an unsafe one
// only when the run allows its fixes or counts them. A rule whose fixes
// come in two classes has a generator for each (TOL-005, TOL-006).
#pragma once

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "rules/rule_table.h"

namespace tolvar {

struct FixEntry {
  Rule rule;
  FixGenerator generate;
  FixSafety safety;  // the class of every fix it offers
  // When making the edits costs more than telling whether it offers any:
  // what a safe run's count asks instead.
  FixOffer offers = nullptr;
};

inline constexpr FixEntry FIX_GENERATORS[] = {
    {Rule::NestedImport, fix_duplicated_nested_import, FixSafety::Safe},
    {Rule::NestedImport, fix_nested_import_move, FixSafety::Unsafe},
    {Rule::DocstringConvention, fix_docstring_convention, FixSafety::Safe},
    {Rule::RedundantTypeHint, fix_redundant_local_hint, FixSafety::Safe},
    {Rule::RedundantTypeHint, fix_redundant_module_hint, FixSafety::Unsafe},
    {Rule::PytestExpectedLeft, fix_pytest_expected_left, FixSafety::Safe},
    {Rule::PytestExpectedLeft, fix_pytest_expected_left_reordered, FixSafety::Unsafe},
    {Rule::LoggingDynamicQuote, fix_logging_dynamic_quote, FixSafety::Unsafe},
    {Rule::EmptyStringReturn, fix_empty_string_return, FixSafety::Unsafe},
    {Rule::AssertInProduction, fix_assert_in_production, FixSafety::Unsafe},
    {Rule::NonePolymorphism, fix_none_polymorphism, FixSafety::Unsafe},
    {Rule::QtModelParent, fix_qt_model_super_call, FixSafety::Safe},
    {Rule::QtModelParent, fix_qt_model_parent, FixSafety::Unsafe},
    {Rule::QtModelParent, fix_qt_model_base_init, FixSafety::Unsafe},
    {Rule::ModuleOrder, fix_module_order_move, FixSafety::Unsafe, offers_module_order_move},
    // scripts/new-fix adds rows above this line.
};

}  // namespace tolvar
