#include "lsp/fix_actions.h"

#include <algorithm>

namespace tolvar::lsp {
namespace {

TextEdit text_edit(const EditedText& text, std::size_t start, std::size_t end,
                   std::string_view new_text) {
  const Range range{position_of(text.lines, start, text.encoding),
                    position_of(text.lines, end, text.encoding)};
  return TextEdit{range, std::string(new_text)};
}

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Whether an edit may start or end at `offset`: not inside a character, and
// not between the "\r" and "\n" of one line break, where no position lies.
bool is_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset >= text.size()) return true;
  return !is_continuation(text[offset]) && !(text[offset - 1] == '\r' && text[offset] == '\n');
}

}  // namespace

CodeAction fix_action(const EditedText& text, const Fix& fix, const json& diagnostic) {
  std::vector<TextEdit> edits;
  edits.reserve(fix.edits.size());
  for (const Edit& edit : fix.edits)
    edits.push_back(text_edit(text, edit.start, edit.end, edit.text));
  const bool safe = fix.safety == FixSafety::Safe;
  return CodeAction{.title = safe ? fix.title : fix.title + " (changes behaviour)",
                    .kind = "quickfix",
                    .preferred = safe,
                    .diagnostic = diagnostic,
                    .uri = text.document.uri,
                    .edits = std::move(edits)};
}

std::optional<CodeAction> fix_all_action(const EditedText& text, std::string_view fixed) {
  // One edit over the part that differs: bytes around it stay as they are.
  const std::string_view old = text.document.file.text;
  if (old == fixed) return std::nullopt;
  std::size_t prefix = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.end(), fixed.begin(), fixed.end()).first - old.begin());
  while (!is_boundary(old, prefix) || !is_boundary(fixed, prefix)) --prefix;
  std::size_t suffix = 0;
  const std::size_t most = std::min(old.size(), fixed.size()) - prefix;
  while (suffix < most && old[old.size() - 1 - suffix] == fixed[fixed.size() - 1 - suffix]) {
    ++suffix;
  }
  while (!is_boundary(old, old.size() - suffix) || !is_boundary(fixed, fixed.size() - suffix)) {
    --suffix;
  }
  TextEdit edit = text_edit(text, prefix, old.size() - suffix,
                            fixed.substr(prefix, fixed.size() - suffix - prefix));
  return CodeAction{.title = "Fix every safe tolvar finding",
                    .kind = FIX_ALL_KIND,
                    .uri = text.document.uri,
                    .edits = {std::move(edit)}};
}

}  // namespace tolvar::lsp
