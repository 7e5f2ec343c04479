// Positions as the Language Server Protocol counts them: a zero-based line
// (a line ends at "\n", "\r\n" or "\r") and a column in UTF-16 code units, or
// in bytes when the client and server agreed on UTF-8. Documents are valid
// UTF-8 throughout, so every conversion walks whole characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/line_index.h"

namespace tolvar::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Range {
  Position start;
  Position end;
  friend bool operator==(const Range&, const Range&) = default;
};

// One entry of didChange's contentChanges: a range and its new text, or the
// whole new text when there is no range.
struct ContentChange {
  std::optional<Range> range;
  std::string text;
};

// The unit that a position's character counts in the encoding.
ColumnUnit column_unit(PositionEncoding encoding);

// The functions below take the protocol's lines of a text: a LineIndex with
// LineBreaks::Any.

// The byte offset of a position; nothing when the line is past the end (the
// line after the last one, character 0, is the end of the text) or the
// character splits a UTF-16 surrogate pair or a UTF-8 sequence. A character
// past the end of its line means the line's end, as the protocol says.
std::optional<std::size_t> byte_offset(const LineIndex& lines, Position position,
                                       PositionEncoding encoding);

// The units of the encoding taken by the characters in bytes [from, to),
// where both offsets start a character (or end the text).
std::uint32_t units_between(std::string_view text, std::size_t from, std::size_t to,
                            PositionEncoding encoding);

// The position of a byte offset that starts a character (or ends the text).
Position position_of(const LineIndex& lines, std::size_t offset, PositionEncoding encoding);

}  // namespace tolvar::lsp
