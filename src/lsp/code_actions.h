// Quick fixes: an edit that silences a finding with the line's
// "# tolvar: ignore[...]" comment, and for a nested import (TOL-003) a NOTE
// comment line above its import group. Each is offered only where applying
// it makes tolvar stop reporting the finding without breaking the code.
#pragma once

#include <string_view>
#include <vector>

#include "lsp/document.h"
#include "lsp/protocol.h"
#include "rules/diagnostic.h"

namespace tolvar::lsp {

// The code actions for the findings that start on the lines of `range`.
// The document's tree must be current: its findings come from it.
json code_actions(const Document& document, const std::vector<Diagnostic>& findings,
                  const Range& range, PositionEncoding encoding, std::string_view docs_base);

}  // namespace tolvar::lsp
