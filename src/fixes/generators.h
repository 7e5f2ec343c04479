// The fix generators, one file each under fixes/generators/.
#pragma once

#include <optional>

#include "fixes/fix_site.h"

namespace tolvar {

// Withheld when the import is its block's only statement, since deleting it would leave the block
// empty.
std::optional<Fix> fix_duplicated_nested_import(const FixSite& site);
std::optional<Fix> fix_nested_import_move(const FixSite& site);
// All or nothing: one reported name that can't be converted drops the edits for the others too.
std::optional<Fix> fix_docstring_convention(const FixSite& site);
std::optional<Fix> fix_redundant_local_hint(const FixSite& site);
std::optional<Fix> fix_redundant_module_hint(const FixSite& site);
std::optional<Fix> fix_pytest_expected_left(const FixSite& site);
std::optional<Fix> fix_pytest_expected_left_reordered(const FixSite& site);
std::optional<Fix> fix_logging_dynamic_quote(const FixSite& site);
// The edit of the returned value comes first in the list, before those of the annotation, which
// stands earlier in the file.
std::optional<Fix> fix_empty_string_return(const FixSite& site);
std::optional<Fix> fix_assert_in_production(const FixSite& site);
std::optional<Fix> fix_none_polymorphism(const FixSite& site);
std::optional<Fix> fix_qt_model_parent(const FixSite& site);
std::optional<Fix> fix_module_order_move(const FixSite& site);
// Has the `FixOffer` signature, a yes or no without edits.
bool offers_module_order_move(const FixSite& site);
std::optional<Fix> fix_qt_model_super_call(const FixSite& site);
std::optional<Fix> fix_qt_model_base_init(const FixSite& site);
// scripts/new-fix adds generators above this line.

}  // namespace tolvar
