// A syntax tree carried along with edits of its text, so that tree-sitter
// parses again only what they changed: the points tree-sitter places bytes
// at, and the edits applied to a copy of the tree before the reparse.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "source/syntax_tree.h"

namespace tolvar {

// Replaces the bytes [start, end) of the text with `text`.
struct TextChange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string_view text;
};

// Where tree-sitter puts a byte offset: rows end at "\n" only, columns
// count bytes.
TSPoint point_at(std::string_view text, std::size_t offset);

// The point after `inserted` when it starts at `start`.
TSPoint point_after(TSPoint start, std::string_view inserted);

// The text after the changes (sorted by start, apart), parsed with a copy
// of the tree of the text before them, whose unchanged parts the parse
// reuses; the tree before is left as it was. Nothing when tree-sitter
// returns no tree.
std::optional<SyntaxTree> reparse_changed(const SyntaxTree& before, std::string_view before_text,
                                          std::span<const TextChange> changes,
                                          std::string_view after_text);

}  // namespace tolvar
