// The shortest line edit script between two texts (Myers' difference
// algorithm). Debian's diff libraries hold no unified writer that keeps a
// missing last line feed, so both halves are ours; fixes change few lines,
// so the script's cost, which grows with the square of the changed lines,
// stays small, and past a bound the changed middle is simply replaced.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvar {

enum class LineOp : std::uint8_t { Keep, Remove, Add };

// The lines of a text, each with its line feed (the last one maybe without).
std::vector<std::string_view> lines_of(std::string_view text);

std::vector<LineOp> line_script(const std::vector<std::string_view>& before,
                                const std::vector<std::string_view>& after);

}  // namespace tolvar
