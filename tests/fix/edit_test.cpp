// The edit record: applying sorted edits and mapping positions back.
#include "fixes/edit.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(Edits, ApplyAndMapBack) {
  std::vector<Edit> edits = {{6, 6, "new "}, {0, 3, "X"}, {8, 10, {}}};
  ASSERT_TRUE(sort_edits(edits, 13));
  EXPECT_EQ(apply_edits("abc = defghij", edits), "X = new dehij");
  EXPECT_EQ(position_before_edits(0, edits), INSIDE_EDIT);  // X
  EXPECT_EQ(position_before_edits(1, edits), 3u);
  EXPECT_EQ(position_before_edits(4, edits), INSIDE_EDIT);  // new
  EXPECT_EQ(position_before_edits(7, edits), INSIDE_EDIT);
  // X is two bytes shorter than what it replaced and the insertion added four, so 8 + 2 - 4 = 6.
  EXPECT_EQ(position_before_edits(8, edits), 6u);    // d
  EXPECT_EQ(position_before_edits(10, edits), 10u);  // h, after the deleted "fg"
  EXPECT_EQ(position_before_edits(12, edits), 12u);
  // The position is one in the old text: 8 lies in the deleted range, and 10 is that range's end,
  // which does not belong to it.
  EXPECT_TRUE(replaced_by_edits(8, edits));
  EXPECT_FALSE(replaced_by_edits(10, edits));
}

TEST(Edits, OverlapsAndOutsideAreRefused) {
  std::vector<Edit> overlapping = {{0, 4, "a"}, {3, 5, "b"}};
  EXPECT_FALSE(sort_edits(overlapping, 10));
  // Neither range covers the other, but nothing says which text would come first.
  std::vector<Edit> two_insertions = {{2, 2, "a"}, {2, 2, "b"}};
  EXPECT_FALSE(sort_edits(two_insertions, 10));
  std::vector<Edit> outside = {{8, 12, "a"}};
  EXPECT_FALSE(sort_edits(outside, 10));
}

}  // namespace
}  // namespace tolvar
