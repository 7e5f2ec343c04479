// The edit record: a fix is a list of byte edits of one file's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// Replaces the bytes [start, end) of the text with `text`.
struct Edit {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string text;
};

// The edits sorted by start; false when two of them overlap or one lies
// outside a text of `size` bytes.
bool sort_edits(std::vector<Edit>& edits, std::size_t size);

// The text with sorted, non-overlapping edits applied; bytes outside them
// are copied unchanged.
std::string apply_edits(std::string_view text, const std::vector<Edit>& edits);

// Where a byte of the edited text was before the sorted edits: its old offset,
// or INSIDE_EDIT when the byte belongs to an edit's new text.
inline constexpr std::uint32_t INSIDE_EDIT = UINT32_MAX;
std::uint32_t position_before_edits(std::uint32_t after, const std::vector<Edit>& edits);

// Whether an old offset lies inside a replaced range of the sorted edits.
bool replaced_by_edits(std::uint32_t before, const std::vector<Edit>& edits);

}  // namespace tolvar
