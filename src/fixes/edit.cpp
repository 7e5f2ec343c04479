/*
 * Puts a fix's byte edits in order, splices them into the text and maps offsets of the edited text
 * back to the old one. sort_edits comes first: the other functions check nothing and rely on its
 * order and on ranges that don't overlap. All edit offsets refer to the text before any edit, so
 * the mapping has to carry a running shift.
 */
#include "fixes/edit.h"

#include <algorithm>

namespace tolvar {

bool sort_edits(std::vector<Edit>& edits, std::size_t size) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (edits[i].start > edits[i].end || edits[i].end > size) return false;
    // Sorted order makes comparing neighbours enough. Touching ranges such as [2,5) and [5,7)
    // pass.
    if (i > 0 && edits[i].start < edits[i - 1].end) return false;
    // Two insertions at one place would have no defined order.
    if (i > 0 && edits[i].start == edits[i - 1].start) return false;
  }
  return true;
}

std::string apply_edits(std::string_view text, const std::vector<Edit>& edits) {
  std::string result;
  // An upper bound, since replaced bytes are not subtracted.
  std::size_t grown = text.size();
  for (const Edit& edit : edits) grown += edit.text.size();
  result.reserve(grown);
  std::size_t copied = 0;
  for (const Edit& edit : edits) {
    result.append(text.substr(copied, edit.start - copied));
    result.append(edit.text);
    copied = edit.end;
  }
  result.append(text.substr(copied));
  return result;
}

std::uint32_t position_before_edits(std::uint32_t after, const std::vector<Edit>& edits) {
  std::int64_t shift = 0;  // bytes the edits so far added
  for (const Edit& edit : edits) {
    const std::int64_t new_start = edit.start + shift;
    const std::int64_t new_end = new_start + static_cast<std::int64_t>(edit.text.size());
    if (after < new_start) break;
    // A deletion has no new bytes, so an offset at its place falls through: with [2,5) deleted, 2
    // maps to 5.
    if (after < new_end) return INSIDE_EDIT;
    shift += static_cast<std::int64_t>(edit.text.size()) - (edit.end - edit.start);
  }
  return static_cast<std::uint32_t>(after - shift);
}

bool replaced_by_edits(std::uint32_t before, const std::vector<Edit>& edits) {
  // An insertion has an empty range and never matches.
  return std::any_of(edits.begin(), edits.end(),
                     [&](const Edit& edit) { return before >= edit.start && before < edit.end; });
}

}  // namespace tolvar
