// The memo of a text: one value per type, made once, and nothing carried
// over when the memo is moved or copied with its snapshot.
#include "fixes/text_memo.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::testing {
namespace {

TEST(TextMemo, MakesEachTypeOnceAndDropsItWhenMoved) {
  TextMemo memo;
  int made = 0;
  const auto make_text = [&] {
    ++made;
    return std::string("view");
  };
  std::string& first = memo.get<std::string>(make_text);
  EXPECT_EQ(&memo.get<std::string>(make_text), &first);
  EXPECT_EQ(memo.get<int>([] { return 7; }), 7);
  EXPECT_EQ(made, 1);

  TextMemo moved = std::move(memo);
  EXPECT_EQ(moved.get<int>([] { return 8; }), 8);
  TextMemo copied = moved;
  EXPECT_EQ(copied.get<int>([] { return 9; }), 9);
  copied = std::move(moved);
  EXPECT_EQ(copied.get<int>([] { return 10; }), 10);
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace tolvar::testing
