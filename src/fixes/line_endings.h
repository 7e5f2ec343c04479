// The line endings a fix writes. Every line a fix writes must end as the
// file's lines end: a bare LF written into a CRLF file (or a CRLF into an LF
// file) leaves a file of mixed endings that no editor setting keeps.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fixes/edit.h"

namespace tolvar {

// Whether every line ending in `after` (the text of `before` with the sorted
// `edits`) that holds a byte of an edit's text, or meets one at its seams,
// is of a kind that `before` uses: LF, CRLF or a lone CR. A text without a
// line ending takes LF.
bool keeps_line_endings(std::string_view before, std::string_view after,
                        const std::vector<Edit>& edits);

}  // namespace tolvar
