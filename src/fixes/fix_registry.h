// The one place where fixes are registered: which generator repairs the
// findings of which rule. A rule may have several; the engine takes the
// first one that offers a fix of a class the run allows, and asks one whose
// fixes are all unsafe only when the run allows them or counts them.
#pragma once

#include "fixes/fix.h"
#include "fixes/generators.h"
#include "rules/rule_table.h"

namespace tolvar {

struct FixEntry {
  Rule rule;
  FixGenerator generate;
  FixSafety safest;  // the safest class among the fixes it offers
  // For a generator of unsafe fixes only, when making the edits costs more
  // than telling whether it offers any: what a safe run's count asks.
  FixOffer offers = nullptr;
};

inline constexpr FixEntry FIX_GENERATORS[] = {
    {Rule::NestedImport, fix_duplicated_nested_import, FixSafety::Safe},
    {Rule::NestedImport, fix_nested_import_move, FixSafety::Unsafe},
    {Rule::DocstringConvention, fix_docstring_convention, FixSafety::Safe},
    {Rule::RedundantTypeHint, fix_redundant_type_hint, FixSafety::Safe},
    {Rule::PytestExpectedLeft, fix_pytest_expected_left, FixSafety::Safe},
    {Rule::LoggingDynamicQuote, fix_logging_dynamic_quote, FixSafety::Unsafe},
    {Rule::EmptyStringReturn, fix_empty_string_return, FixSafety::Unsafe},
    {Rule::AssertInProduction, fix_assert_in_production, FixSafety::Unsafe},
    {Rule::NonePolymorphism, fix_none_polymorphism, FixSafety::Unsafe},
    {Rule::QtModelParent, fix_qt_model_parent, FixSafety::Unsafe},
    {Rule::ModuleOrder, fix_module_order_move, FixSafety::Unsafe, offers_module_order_move},
};

}  // namespace tolvar
