// The unified diff of a file's text before and after its fixes, as `diff -u`
// writes it, for `patch -p1` and `git apply`.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// "--- a/PATH", "+++ b/PATH", then the hunks with three lines of context;
// empty when the texts are equal.
std::string unified_diff(std::string_view path, std::string_view before, std::string_view after);

}  // namespace tolvar
