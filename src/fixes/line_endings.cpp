#include "fixes/line_endings.h"

#include <algorithm>
#include <cstring>

namespace tolvar {
namespace {

enum Ending : unsigned { NONE = 0, LF = 1, CRLF = 2, CR = 4 };

// The ending that begins at `at`, and where the next byte after it is.
Ending ending_at(std::string_view text, std::size_t at, std::size_t& next) {
  next = at + 1;
  if (text[at] == '\n') return at > 0 && text[at - 1] == '\r' ? NONE : LF;
  if (text[at] != '\r') return NONE;
  if (at + 1 < text.size() && text[at + 1] == '\n') {
    next = at + 2;
    return CRLF;
  }
  return CR;
}

// The kinds of the endings in [from, to), as a mask.
unsigned endings_in(std::string_view text, std::size_t from, std::size_t to) {
  unsigned kinds = NONE;
  std::size_t next = 0;
  for (std::size_t at = from; at < to; at = next) kinds |= ending_at(text, at, next);
  return kinds;
}

unsigned endings_of_file(std::string_view text) {
  if (std::memchr(text.data(), '\r', text.size()) == nullptr) return LF;
  const unsigned kinds = endings_in(text, 0, text.size());
  return kinds == NONE ? LF : kinds;
}

}  // namespace

bool keeps_line_endings(std::string_view before, std::string_view after,
                        const std::vector<Edit>& edits) {
  unsigned allowed = NONE;  // worked out at the first edit that needs it
  std::int64_t shift = 0;   // bytes the edits so far added
  for (const Edit& edit : edits) {
    const std::int64_t start = edit.start + shift;
    const std::int64_t end = start + static_cast<std::int64_t>(edit.text.size());
    shift = end - edit.end;
    // The byte before the new text may end a CR whose LF it took away; the
    // byte after may be the LF of a CR it ends with.
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(start - 1, 0));
    const auto to = std::min(static_cast<std::size_t>(end + 1), after.size());
    const unsigned written = endings_in(after, from, to);
    if (written == NONE) continue;
    if (allowed == NONE) allowed = endings_of_file(before);
    if ((written & ~allowed) != 0) return false;
  }
  return true;
}

}  // namespace tolvar
