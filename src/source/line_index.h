// Lines and columns of a text, for every program that turns byte offsets
// into what people and tools count: tolvar's lines end at a line feed, the
// Language Server Protocol's at "\n", "\r\n" or "\r"; columns count bytes,
// code points or UTF-16 code units (as SARIF and editors do).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvar {

enum class LineBreaks {
  Feed,  // "\n" ends a line (a "\r" before it belongs to the break), as tolvar counts
  Any,   // "\n", "\r\n" or "\r", as the Language Server Protocol counts
};

// The byte offset where each line starts. The text must outlive the index.
class LineIndex {
 public:
  LineIndex(std::string_view text, LineBreaks breaks);

  std::string_view text() const { return text_; }
  std::size_t count() const { return starts_.size(); }
  // Line numbers count from 0.
  std::size_t start(std::size_t line) const { return starts_[line]; }
  // The line's text without its line break.
  std::string_view content(std::size_t line) const;
  // The line holding byte `offset` (at most the text's size).
  std::size_t line_of(std::size_t offset) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

enum class ColumnUnit { Bytes, CodePoints, Utf16 };

// Whether byte `offset` of the UTF-8 text begins a character (or ends the
// text): it is no continuation byte.
bool starts_character(std::string_view text, std::size_t offset);

// How many units the UTF-8 text `prefix` takes. Continuation bytes add
// nothing, so a text that is not valid UTF-8 still gets a count.
std::size_t units_in(std::string_view prefix, ColumnUnit unit);

// The byte offset in `line` after `units` units; the line's end when the line
// is shorter, and nothing when the count ends inside a character.
std::optional<std::size_t> byte_after_units(std::string_view line, std::size_t units,
                                            ColumnUnit unit);

}  // namespace tolvar
