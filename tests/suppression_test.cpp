// Suppression comments: which lines silence which codes.
#include "rules/suppression.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

struct Case {
  const char* line;
  bool silences_010;
};

TEST(Suppression, MarkersOnTheReportedLine) {
  const Case cases[] = {
      {"assert x  # noqa", true},
      {"assert x  # noqa: E501", true},
      {"assert x  # noqa-ish words", true},
      {"s = '# noqa'", true},
      {"assert x  #noqa", false},
      {"assert x  # NOQA", false},
      {"assert x  # tolvar: ignore[TOL-003,TOL-010]", true},
      {"assert x  # tolvar: ignore[ TOL-010 ]", true},
      {"assert x  # tolvar: ignore[\tTOL-010\xC2\xA0]", true},
      {"assert x  # tolvar: ignore[TOL-999,TOL-010]", true},
      {"assert x  # tolvar: ignore[TOL-010,]", true},
      {"assert x  # tolvar: ignore[,,TOL-010]", true},
      {"assert x  # tolvar: ignore[TOL-003]", false},
      {"assert x  # tolvar: ignore[tol-010]", false},
      {"assert x  # tolvar:ignore[TOL-010]", false},
      {"assert x  # tolvar: ignore [TOL-010]", false},
      {"assert x  # Tolvar: ignore[TOL-010]", false},
      {"assert x  # tolvar: ignore[TOL-010", false},
      {"assert x  # tolvar: ignore[]", false},
      {"assert x  # tolvar: ignore[TOL-003 TOL-010]", false},
      {"assert x  # tolvar: ignore[TOL-003] # tolvar: ignore[TOL-010]", false},
      {"assert x  # tolvar: ignore[TOL-0100]", false},
      {"assert x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_suppresses(c.line, 0, "TOL-010"), c.silences_010) << c.line;
  }
}

TEST(Suppression, OnlyTheLineOfTheOffsetCounts) {
  const std::string source =
      "x = 1  # noqa\n"
      "assert (a,\n"
      "        b)  # tolvar: ignore[TOL-010]\r\n"
      "assert c  # tolvar: ignore[TOL-010]\r\n"
      "last";
  const auto offset_of = [&](const char* text) { return source.find(text); };
  EXPECT_TRUE(line_suppresses(source, 0, "TOL-001"));
  EXPECT_TRUE(line_suppresses(source, offset_of("= 1"), "TOL-001"));
  EXPECT_FALSE(line_suppresses(source, offset_of("assert (a"), "TOL-010"));
  EXPECT_TRUE(line_suppresses(source, offset_of("b)"), "TOL-010"));
  EXPECT_TRUE(line_suppresses(source, offset_of("assert c"), "TOL-010"));
  EXPECT_FALSE(line_suppresses(source, offset_of("last"), "TOL-010"));
  EXPECT_FALSE(line_suppresses(source, source.size(), "TOL-010"));
}

// The run asks with the column that tree-sitter gives, which spares the
// search back to the line's start; a column beyond the offset or not just
// after a line feed is not trusted. Every offset must get the answer of the
// plain search.
TEST(Suppression, ColumnsGiveTheSameAnswersAsSearchingBack) {
  const std::string source =
      "x = 1  # noqa\n\nassert a  # tolvar: ignore[TOL-010, TOL-001]\r\nassert b\nlast";
  LineSuppressions suppressions(source);
  std::size_t column = 0;
  for (std::size_t offset = 0; offset <= source.size(); ++offset) {
    for (const char* code : {"TOL-001", "TOL-010", "TOL-003"}) {
      const bool expected = line_suppresses(source, offset, code);
      EXPECT_EQ(suppressions.silence(offset, column, code), expected) << offset << code;
      EXPECT_EQ(suppressions.silence(offset, offset + 1, code), expected) << offset << code;
      EXPECT_EQ(suppressions.silence(offset, code), expected) << offset << code;
    }
    column = offset < source.size() && source[offset] == '\n' ? 0 : column + 1;
  }
}

}  // namespace
}  // namespace tolvar
