// TOL-010 assert-in-production on snippets: every assert outside test code,
// where the path's text decides what test code is.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

TEST(AssertInProduction, ReportsEveryAssertOutsideTestPaths) {
  const std::string source =
      "assert a\n"
      "class C:\n"
      "    assert b\n"
      "    def m(self):\n"
      "        if x:\n"
      "            assert c\n";
  EXPECT_EQ(findings_of("TOL-010", source),
            "1:1 TOL-010 assert is used outside test code\n"
            "3:5 TOL-010 assert is used outside test code\n"
            "6:13 TOL-010 assert is used outside test code\n");
}

// Lower-case "test" anywhere in the path silences the rule, even inside "latest" or "contest" or
// after a byte that is not valid UTF-8; "Test_app" does not match.
TEST(AssertInProduction, PathTextDecidesTestCode) {
  const struct {
    std::string path;
    bool reported;
  } cases[] = {
      {"src/app.py", true},    {"src/Test_app.py", true}, {"src/latest/app.py", false},
      {"tests/app.py", false}, {"contest.py", false},     {"src/\xfftest.py", false},
  };
  for (const auto& c : cases) {
    SnippetOptions options;
    options.path = c.path;
    EXPECT_EQ(findings_of("TOL-010", "assert x\n", options).empty(), !c.reported) << c.path;
  }
}

}  // namespace
}  // namespace tolvar::testing
