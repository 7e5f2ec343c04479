// The one place where fixes are registered: which generator repairs the
// findings of which rule. A rule may have several; the engine takes the
// first one that offers a fix of a class the run allows.
#pragma once

#include "analysis/fix.h"
#include "analysis/fixes.h"
#include "rules/rule_table.h"

namespace tolvar {

struct FixEntry {
  Rule rule;
  FixGenerator generate;
};

inline constexpr FixEntry FIX_GENERATORS[] = {
    {Rule::NestedImport, fix_duplicated_nested_import},
    {Rule::NestedImport, fix_nested_import_move},
    {Rule::DocstringConvention, fix_docstring_convention},
    {Rule::RedundantTypeHint, fix_redundant_type_hint},
    {Rule::PytestExpectedLeft, fix_pytest_expected_left},
    {Rule::LoggingDynamicQuote, fix_logging_dynamic_quote},
    {Rule::EmptyStringReturn, fix_empty_string_return},
    {Rule::AssertInProduction, fix_assert_in_production},
    {Rule::NonePolymorphism, fix_none_polymorphism},
    {Rule::QtModelParent, fix_qt_model_parent},
    {Rule::ModuleOrder, fix_module_order_move},
};

}  // namespace tolvar
