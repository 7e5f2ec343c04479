// The fix generators, one file each under analysis/fixes/.
#pragma once

#include <optional>

#include "analysis/fix.h"

namespace tolvar {

std::optional<Fix> fix_duplicated_nested_import(const FixSite& site);
std::optional<Fix> fix_docstring_convention(const FixSite& site);
std::optional<Fix> fix_redundant_type_hint(const FixSite& site);
std::optional<Fix> fix_pytest_expected_left(const FixSite& site);

}  // namespace tolvar
