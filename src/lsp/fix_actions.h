// The fix engine's fixes as code actions: a quick fix for each finding whose
// fix the engine offers (safe ones preferred, unsafe ones saying that they
// change behaviour), and "source.fixAll.tolvar", which applies every safe
// fix of the document at once, so that editors can fix on save. The edits
// are those that tolvar-fix makes of the same text.
#pragma once

#include <optional>

#include "fixes/fix.h"
#include "lsp/document.h"
#include "lsp/messages.h"
#include "lsp/positions.h"

namespace tolvar::lsp {

inline constexpr std::string_view FIX_ALL_KIND = "source.fixAll.tolvar";

// The document and how its positions are counted.
struct EditedText {
  const Document& document;
  const LineIndex& lines;  // the protocol's lines
  PositionEncoding encoding;
};

// The quick fix of one checked fix; `diagnostic` is the finding's, as published.
CodeAction fix_action(const EditedText& text, const Fix& fix, const json& diagnostic);

// The action that turns the document's text into `fixed`; nothing when they
// are the same.
std::optional<CodeAction> fix_all_action(const EditedText& text, std::string_view fixed);

}  // namespace tolvar::lsp
