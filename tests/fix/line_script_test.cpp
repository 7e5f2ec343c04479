// The lines a diff compares: each with its line feed, a last one without,
// none after a final line feed; a carriage return stays in its line.
#include "fix_tool/line_script.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tolvar::testing {
namespace {

TEST(LineScript, SplitsLinesAfterEachFeed) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a\n"}},
      {"a\nb", {"a\n", "b"}},
      {"\n\nb\n", {"\n", "\n", "b\n"}},
      {"a\r\nb\rc\r\n", {"a\r\n", "b\rc\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lines_of(c.text), c.lines);
  }
}

}  // namespace
}  // namespace tolvar::testing
