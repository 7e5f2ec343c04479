// What the edits of an open document touched since its last analysis: the
// span of text they replaced, and where tree-sitter's reparse found the
// structure changed. The analysis after them walks only what they reach.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>

#include "analysis/incremental_analysis.h"

namespace tolvar::lsp {

struct EditsSinceAnalysis {
  bool any = false;       // an edit since the last analysis
  bool whole = true;      // the text or the tree was made anew: nothing is reused
  bool reparsed = false;  // the tree was reparsed after the edits
  EditedSpan scope;       // all the edits' span, as one edit
};

// An edit that replaced the text's bytes [start, old_end) with the bytes
// [start, new_end), joined to the earlier edits' span.
void note_edit(EditsSinceAnalysis& edits, std::uint32_t start, std::uint32_t old_end,
               std::uint32_t new_end);

// A reparse of the edited tree `before` that gave `after`.
void note_reparse(EditsSinceAnalysis& edits, const TSTree* before, const TSTree* after);

// The edits' scope for the analysis, when it can be trusted; else null.
const EditedSpan* trusted_scope(const EditsSinceAnalysis& edits);

}  // namespace tolvar::lsp
