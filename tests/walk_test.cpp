// The rule walk end to end on snippets: it visits inside error nodes, and
// hostile shapes must not exhaust the stack (TOL-010 is the probe).
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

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
