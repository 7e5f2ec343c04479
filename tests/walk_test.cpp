// The rule walk end to end on snippets: TOL-010, the test-path choice and
// hostile shapes that must not exhaust the stack.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

TEST(RuleWalk, ReportsEveryAssertOutsideTestPaths) {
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

TEST(RuleWalk, PathTextDecidesTestCode) {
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

TEST(RuleWalk, AssertInsideErrorNodeIsStillVisited) {
  EXPECT_EQ(findings_of("TOL-010", "def f(:\n    assert x\n"),
            "2:5 TOL-010 assert is used outside test code\n");
}

TEST(RuleWalk, SurvivesDeepNestingAndOddBytes) {
  const std::string deep_brackets = std::string(100000, '[') + std::string(100000, ']');
  const std::string deep_calls = [] {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "f(";
    return text + std::string(100000, ')') + "\n";
  }();
  const std::string odd_inputs[] = {
      "",
      "\xEF\xBB\xBF",
      "# only a comment\n",
      "def (((:\n  ]]]\n",
      std::string("a\0b = 1\n", 8),
      "x = 1\r\ny = 2\r\n",
      "x = 1\ry = 2\r",
      deep_brackets,
      deep_calls,
  };
  for (const std::string& input : odd_inputs) {
    EXPECT_EQ(findings_of("TOL-010", input), "");
  }
}

}  // namespace
}  // namespace tolvar::testing
