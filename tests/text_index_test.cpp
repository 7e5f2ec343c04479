// Needle positions: the same answers as searching the text between two
// offsets, for every pair of offsets.
#include "source/text_index.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar {
namespace {

TEST(TextIndex, AnswersLikeSearchingTheRange) {
  const std::string text = "aaa | None\n'' x ''' logging.%s aa";
  TextIndex index(text);
  for (const std::string needle : {"aa", "''", " | None", "logging.", "%s", "zz", "a"}) {
    for (std::size_t start = 0; start <= text.size() + 1; ++start) {
      for (std::size_t end = 0; end <= text.size() + 1; ++end) {
        const std::string_view range = start < text.size() && end > start
                                           ? std::string_view(text).substr(start, end - start)
                                           : std::string_view();
        EXPECT_EQ(index.occurs_within(needle, start, end),
                  range.find(needle) != std::string_view::npos)
            << needle << " " << start << " " << end;
      }
    }
  }
}

TEST(TextIndex, ListsOverlappingOccurrencesInOrder) {
  TextIndex index("aaaa");
  const auto positions = index.positions_within("aa", 0, 4);
  EXPECT_EQ(std::vector<std::uint32_t>(positions.begin(), positions.end()),
            (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(index.positions_within("aa", 1, 3).size(), 1u);
}

TEST(TextIndex, FindsTheTextBeforeANeedleInsideTheRange) {
  const std::string text = "a.b.tip( xb.tip( b.tip(";
  TextIndex index(text);
  for (const std::string before : {"b", "a.b", "xb", "x", "", "zb", " b"}) {
    for (std::size_t start = 0; start <= text.size(); ++start) {
      for (std::size_t end = start; end <= text.size(); ++end) {
        const std::string_view range = std::string_view(text).substr(start, end - start);
        EXPECT_EQ(index.occurs_before(before, ".tip(", start, end),
                  range.find(before + ".tip(") != std::string_view::npos)
            << before << " " << start << " " << end;
      }
    }
  }
}

}  // namespace
}  // namespace tolvar
