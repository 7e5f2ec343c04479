#include "lsp/positions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvar::lsp {
namespace {

constexpr auto UTF16 = PositionEncoding::Utf16;
constexpr auto UTF8 = PositionEncoding::Utf8;

// Bytes: "a" 0, "é" 1-2, "😀" 3-6, "b" 7, "\r\n" 8-9 | "cd" 10-11, "\r" 12 |
// "é" 13-14, "\n" 15 | "z" 16 | end 17.
const std::string TEXT =
    "a\xC3\xA9\xF0\x9F\x98\x80"
    "b\r\ncd\r\xC3\xA9\nz";

// A byte offset that starts a character and where it is in each encoding.
struct Place {
  std::size_t offset;
  Position utf16;
  Position utf8;
};

const Place PLACES[] = {
    {0, {0, 0}, {0, 0}},   // the start of the text
    {1, {0, 1}, {0, 1}},   // "é": two bytes, one UTF-16 unit
    {3, {0, 2}, {0, 3}},   // "😀": four bytes, two UTF-16 units
    {7, {0, 4}, {0, 7}},   //
    {8, {0, 5}, {0, 8}},   // the end of a line that ends in "\r\n"
    {10, {1, 0}, {1, 0}},  //
    {12, {1, 2}, {1, 2}},  // the end of a line that ends in a lone "\r"
    {13, {2, 0}, {2, 0}},  //
    {15, {2, 1}, {2, 2}},  // the end of a line that ends in "\n"
    {16, {3, 0}, {3, 0}},  //
    {17, {3, 1}, {3, 1}},  // the end of the text
};

TEST(Positions, LinesEndAtEachKindOfLineBreak) {
  const LineIndex lines(TEXT, LineBreaks::Any);
  ASSERT_EQ(lines.count(), 4u);
  EXPECT_EQ(lines.start(1), 10u);
  EXPECT_EQ(lines.start(2), 13u);
  EXPECT_EQ(lines.start(3), 16u);
  EXPECT_EQ(lines.content(0),
            "a\xC3\xA9\xF0\x9F\x98\x80"
            "b");
  EXPECT_EQ(lines.content(1), "cd");
  EXPECT_EQ(lines.content(3), "z");
  EXPECT_EQ(lines.line_of(9), 0u);  // between "\r" and "\n"
  EXPECT_EQ(lines.line_of(17), 3u);
}

TEST(Positions, OffsetsAndPositionsAgreeInBothEncodings) {
  const LineIndex lines(TEXT, LineBreaks::Any);
  for (const Place& place : PLACES) {
    SCOPED_TRACE("offset " + std::to_string(place.offset));
    EXPECT_EQ(position_of(lines, place.offset, UTF16), place.utf16);
    EXPECT_EQ(position_of(lines, place.offset, UTF8), place.utf8);
    EXPECT_EQ(byte_offset(lines, place.utf16, UTF16), place.offset);
    EXPECT_EQ(byte_offset(lines, place.utf8, UTF8), place.offset);
  }
}

TEST(Positions, EveryCharacterStartRoundTrips) {
  const LineIndex lines(TEXT, LineBreaks::Any);
  for (std::size_t offset = 0; offset <= TEXT.size(); ++offset) {
    const bool continuation = offset < TEXT.size() && (TEXT[offset] & 0xC0) == 0x80;
    const bool inside_crlf = offset == 9;
    if (continuation || inside_crlf) continue;
    for (const PositionEncoding encoding : {UTF16, UTF8}) {
      const Position position = position_of(lines, offset, encoding);
      EXPECT_EQ(byte_offset(lines, position, encoding), offset) << "offset " << offset;
    }
  }
}

// Positions that name no character start of their own.
struct Odd {
  const char* what;
  Position position;
  PositionEncoding encoding;
  std::optional<std::size_t> offset;
};

const Odd ODD_POSITIONS[] = {
    {"past a CRLF line's end", {0, 6}, UTF16, 8},
    {"far past a CRLF line's end", {0, 1000}, UTF8, 8},
    {"past a CR line's end", {1, 3}, UTF16, 12},
    {"past an LF line's end", {2, 2}, UTF16, 15},
    {"past the last line's end", {3, 9}, UTF8, 17},
    {"inside a surrogate pair", {0, 3}, UTF16, std::nullopt},
    {"inside a two-byte sequence", {0, 2}, UTF8, std::nullopt},
    {"inside a four-byte sequence, first", {0, 4}, UTF8, std::nullopt},
    {"inside a four-byte sequence, last", {0, 6}, UTF8, std::nullopt},
    {"inside a sequence on a later line", {2, 1}, UTF8, std::nullopt},
    {"the line after the last, character 0", {4, 0}, UTF16, 17},
    {"the line after the last, character 0, UTF-8", {4, 0}, UTF8, 17},
    {"the line after the last, character 1", {4, 1}, UTF16, std::nullopt},
    {"two lines after the last", {5, 0}, UTF8, std::nullopt},
    {"a huge line number", {UINT32_MAX, 0}, UTF16, std::nullopt},
};

TEST(Positions, OddPositions) {
  const LineIndex lines(TEXT, LineBreaks::Any);
  for (const Odd& odd : ODD_POSITIONS) {
    EXPECT_EQ(byte_offset(lines, odd.position, odd.encoding), odd.offset) << odd.what;
  }
}

TEST(Positions, EmptyText) {
  const std::string empty;
  const LineIndex lines(empty, LineBreaks::Any);
  ASSERT_EQ(lines.count(), 1u);
  EXPECT_EQ(lines.content(0), "");
  for (const PositionEncoding encoding : {UTF16, UTF8}) {
    EXPECT_EQ(position_of(lines, 0, encoding), (Position{0, 0}));
    EXPECT_EQ(byte_offset(lines, {0, 0}, encoding), 0u);
    EXPECT_EQ(byte_offset(lines, {0, 5}, encoding), 0u);
    EXPECT_EQ(byte_offset(lines, {1, 0}, encoding), 0u);
    EXPECT_EQ(byte_offset(lines, {1, 1}, encoding), std::nullopt);
    EXPECT_EQ(byte_offset(lines, {2, 0}, encoding), std::nullopt);
  }
}

TEST(Positions, TextEndingInALineBreakHasAnEmptyLastLine) {
  for (const std::string text : {"x\n", "x\r\n", "x\r"}) {
    const LineIndex lines(text, LineBreaks::Any);
    ASSERT_EQ(lines.count(), 2u) << text.size();
    EXPECT_EQ(position_of(lines, text.size(), UTF16), (Position{1, 0}));
    EXPECT_EQ(byte_offset(lines, {1, 0}, UTF16), text.size());
    EXPECT_EQ(byte_offset(lines, {2, 0}, UTF16), text.size());
    EXPECT_EQ(byte_offset(lines, {2, 1}, UTF16), std::nullopt);
  }
}

}  // namespace
}  // namespace tolvar::lsp
