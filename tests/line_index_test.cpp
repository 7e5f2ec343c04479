// Lines as tolvar and as the editor protocol count them, and columns in
// bytes, code points and UTF-16 units.
#include "source/line_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar {
namespace {

// Reads through both count() and content(), so a case checks how many lines there are and that
// their text comes without its break.
std::vector<std::string> contents(const LineIndex& index) {
  std::vector<std::string> lines;
  for (std::size_t line = 0; line < index.count(); ++line) {
    lines.emplace_back(index.content(line));
  }
  return lines;
}

TEST(LineIndex, SplitsLinesByEachConvention) {
  const struct {
    std::string text;
    // Feed ends a line at \n only and drops one \r right before it or at the end of the text, so
    // "a\r\r\nb" gives "a\r" and "b".
    std::vector<std::string> feed_lines;
    // Any also ends a line at \r and takes \r\n as one break, so "\n\r\n\r" has three breaks and
    // four lines.
    std::vector<std::string> any_lines;
  } cases[] = {
      {"", {""}, {""}},
      {"a\nb", {"a", "b"}, {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b", ""}, {"a", "b", ""}},
      {"a\rb\n", {"a\rb", ""}, {"a", "b", ""}},
      {"a\r\r\nb", {"a\r", "b"}, {"a", "", "b"}},
      {"a\r", {"a"}, {"a", ""}},
      {"\n\r\n\r", {"", "", ""}, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contents(LineIndex(c.text, LineBreaks::Feed)), c.feed_lines) << c.text;
    EXPECT_EQ(contents(LineIndex(c.text, LineBreaks::Any)), c.any_lines) << c.text;
  }
}

TEST(LineIndex, FindsTheLineOfAnOffset) {
  const std::string text = "ab\r\ncd\ref";
  const LineIndex any(text, LineBreaks::Any);
  const std::size_t expected[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  for (std::size_t offset = 0; offset <= text.size(); ++offset) {
    EXPECT_EQ(any.line_of(offset), expected[offset]) << offset;
  }
  const LineIndex feed(text, LineBreaks::Feed);
  EXPECT_EQ(feed.line_of(text.size()), 1U);
  EXPECT_EQ(feed.start(1), 4U);
}

TEST(LineIndex, CountsColumnsInEachUnit) {
  // "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes), "b"
  const std::string line =
      "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
      "b";
  EXPECT_EQ(units_in(line, ColumnUnit::Bytes), 11U);
  EXPECT_EQ(units_in(line, ColumnUnit::CodePoints), 5U);
  EXPECT_EQ(units_in(line, ColumnUnit::Utf16), 6U);
  // A stray continuation byte counts nothing.
  EXPECT_EQ(units_in("\x80x", ColumnUnit::CodePoints), 1U);

  const struct {
    std::size_t units;
    ColumnUnit unit;
    // No value when the count ends inside a character, as 2 bytes does in "é". Two UTF-16 units
    // pass "a" and "é", 1 + 2 = 3 bytes; a count past the end stops at the line's 11 bytes.
    std::optional<std::size_t> byte;
  } cases[] = {
      {0, ColumnUnit::Utf16, 0},
      {2, ColumnUnit::Utf16, 3},
      {4, ColumnUnit::Utf16, std::nullopt},  // inside the surrogate pair
      {5, ColumnUnit::Utf16, 10},
      {99, ColumnUnit::Utf16, 11},
      {4, ColumnUnit::CodePoints, 10},
      {2, ColumnUnit::Bytes, std::nullopt},
      {3, ColumnUnit::Bytes, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(byte_after_units(line, c.units, c.unit), c.byte) << c.units;
  }
}

}  // namespace
}  // namespace tolvar
