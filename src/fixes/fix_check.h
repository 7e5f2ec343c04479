// The engine's promise, checked on the text after a batch of fixes.
#pragma once

#include <span>
#include <vector>

#include "fixes/edit.h"
#include "fixes/fix.h"
#include "fixes/fix_snapshot.h"

namespace tolvar {

// Whether `after` (the text of `before` with the sorted `edits`, which are
// those of `fixes`) has none of the fixes' findings, no more error
// or missing nodes, no block left without a statement, no line ending that
// `before` does not use where the edits wrote, and no finding that `before`
// did not have. Findings are
// compared by rule and position mapped through the edits; one in an edit's
// new text matches one of the same rule in a replaced range.
bool keeps_promise(const Snapshot& before, const Snapshot& after, const std::vector<Edit>& edits,
                   std::span<const Fix> fixes);

}  // namespace tolvar
