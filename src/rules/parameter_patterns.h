// The text patterns behind loft-from-caller (TOL-002). A parameter is lofted
// when its name occurs once in the function body, as a method call; its
// callee is the function that the patterns say receives the queried value.
//
// The patterns are regular expressions with Unicode-aware \w, \b and \s
// (PCRE2 with UTF and UCP), built from each parameter's escaped name. \w is
// Unicode's own word character (UNICODE_WORD_CHARACTER below) and \b the
// boundary between it and anything else:
//
//   method call     \bNAME\.[A-Za-z_]\w*\s*\(
//   use             \bNAME\b
//   argument        \b([A-Za-z_]\w*)\s*\([^\n]*\bNAME\.
//   local           \b([A-Za-z_]\w*)\s*=\s*NAME\.[A-Za-z_]\w*\s*\(
//   local argument  \b([A-Za-z_]\w*)\s*\(\s*LOCAL\b
//
// Run naively they cost a full scan of the body per parameter, and the
// argument pattern backtracks quadratically on one long line of calls. This
// engine gives exactly their results from one indexed pass over the body.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tolvar {

// The word character of Unicode Technical Standard #18, Annex C, written for
// PCRE2 10.42 and decided by its Unicode 14.0 tables. PCRE2's own UCP \w
// (letters, all numbers, "_") leaves out marks, so a name that ends in a
// combining mark (cafe + U+0301) lost its last character, and it takes in
// other numbers, so "½obj" hid a whole-word obj.
inline constexpr std::string_view UNICODE_WORD_CHARACTER =
    R"([\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\x{200C}\x{200D}])";

struct FlaggedParameter {
  std::string_view name;
  std::optional<std::string_view> callee;
};

// The names (in order, repeats kept) whose method-call count and use count in
// `body` are both exactly 1. A name for which the engine fails (its limits,
// text that is not UTF-8) is never flagged.
std::vector<FlaggedParameter> find_lofted_parameters(std::string_view body,
                                                     std::span<const std::string_view> names);

}  // namespace tolvar
