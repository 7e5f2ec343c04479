// Suppression comments: which lines silence which codes.
#include <gtest/gtest.h>

#include "report/suppression.h"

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

}  // namespace
}  // namespace tolvar
