// What tolvar-fix says on standard error: per changed file the findings it
// fixed, then the summary line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fixes/fix.h"

namespace tolvar {

// "PATH: fixed TOL-004 x1, TOL-006 x2", codes in rule order.
std::string fixed_line(std::string_view path, const std::vector<Fix>& applied);

struct FixTotals {
  std::size_t fixed = 0;
  std::size_t files = 0;
  std::size_t remaining = 0;
  std::size_t unsafe_offered = 0;
};

// "fixed N findings in M files; K remain, L of them fixable with --unsafe"
std::string summary_line(const FixTotals& totals);

}  // namespace tolvar
