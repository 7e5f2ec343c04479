// How deeply a TOML document nests, measured by a scan of its text. The TOML
// reader recurses once per level of the table tree it builds (while parsing,
// and again while freeing it), so a document nested deeply enough would
// exhaust the stack; it has to be refused before the reader sees it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// No real configuration nests more than a handful of levels, while the
// reader's recursion stays far from the stack's end at this depth, sanitizers
// included (it first overflowed at about 15,000 levels under AddressSanitizer
// and 35,000 without).
inline constexpr std::size_t MAX_TOML_NESTING = 4096;

// The deepest level of the table tree that the document describes: the parts
// of its table header (one more for an array of tables), the parts of the
// dotted key, one more per enclosing array, and the same again for the keys
// of every enclosing inline table. Comments and strings do not count, so a
// dotted key spelled inside quotes is one part. The measure is exact for a
// valid document without arrays of tables and an upper bound for any other;
// a document that is not valid TOML is measured as far as it can be, since
// the reader stops at its first error. The scan stops as soon as `limit` is
// passed and returns limit + 1.
std::size_t toml_nesting_depth(std::string_view text, std::size_t limit = MAX_TOML_NESTING);

}  // namespace tolvar
