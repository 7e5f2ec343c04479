#include "lsp/edits_since_analysis.h"

#include <algorithm>
#include <cstdlib>

namespace tolvar::lsp {

void note_edit(EditsSinceAnalysis& edits, std::uint32_t start, std::uint32_t old_end,
               std::uint32_t new_end) {
  // Changed ranges of a reparse are in the text before this edit.
  if (edits.reparsed) edits.whole = true;
  EditedSpan& scope = edits.scope;
  if (!edits.any) {
    scope = EditedSpan{.start = start, .old_end = old_end, .new_end = new_end};
    edits.any = true;
    return;
  }
  // The hull of both in the text as it is now; its old end moves with it.
  const std::uint32_t end_now = std::max(scope.new_end, old_end);
  scope.old_end += end_now - scope.new_end;
  scope.new_end = end_now + new_end - old_end;
  scope.start = std::min(scope.start, start);
}

void note_reparse(EditsSinceAnalysis& edits, const TSTree* before, const TSTree* after) {
  if (edits.reparsed) edits.whole = true;  // the first reparse's ranges are lost
  edits.reparsed = true;
  std::uint32_t count = 0;
  TSRange* ranges = ts_tree_get_changed_ranges(before, after, &count);
  edits.scope.changed_start = 0;
  edits.scope.changed_end = 0;
  for (std::uint32_t at = 0; at < count; ++at) {
    const bool first = at == 0;
    edits.scope.changed_start =
        first ? ranges[at].start_byte : std::min(edits.scope.changed_start, ranges[at].start_byte);
    edits.scope.changed_end = std::max(edits.scope.changed_end, ranges[at].end_byte);
  }
  std::free(ranges);  // NOLINT(cppcoreguidelines-no-malloc): tree-sitter allocated it
}

const EditedSpan* trusted_scope(const EditsSinceAnalysis& edits) {
  return edits.any && edits.reparsed && !edits.whole ? &edits.scope : nullptr;
}

}  // namespace tolvar::lsp
