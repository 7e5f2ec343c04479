// Code actions: the quick fixes that silence a finding with the line's
// "# tolvar: ignore[...]" comment, and for a nested import (TOL-003) a NOTE
// comment line above its import group, each offered only where applying it
// makes tolvar stop reporting the finding without breaking the code; and the
// fix engine's repairs (lsp/fix_actions.h).
#pragma once

#include <string_view>
#include <vector>

#include "fixes/fix_engine.h"
#include "lsp/document.h"
#include "lsp/messages.h"
#include "rules/diagnostic.h"

namespace tolvar::lsp {

struct CodeActionRequest {
  const Document& document;
  const std::vector<Diagnostic>& findings;  // from the document's current tree
  Range range;                              // the findings that start on its lines
  PositionEncoding encoding;
  std::string_view docs_base;
  // What the engine's fixes are checked with; none offered without it.
  const FixContext* fixes = nullptr;
  bool quick_fixes = true;  // the client takes quick fixes
  bool fix_all = false;     // the client asked for source.fixAll
};

// The code actions for the findings that start on the lines of the range:
// the suppressions and NOTE lines, the engine's fixes, and the fix of all.
std::vector<CodeAction> code_actions(const CodeActionRequest& request);

}  // namespace tolvar::lsp
