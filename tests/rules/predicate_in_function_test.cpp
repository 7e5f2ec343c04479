// TOL-001 predicate-in-function on snippets: a short leading if that returns,
// and the shapes it leaves alone.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Runs Python functions through findings_of and compares the result with the exact expected text,
// which is one position and the shared message, or nothing. The reported sources all open their
// body with a short if; the silent ones each change one property of that shape.
struct Case {
  std::string source;
  std::string expected;
};

constexpr const char* PREDICATE_MESSAGE =
    "TOL-001 function immediately returns based on a predicate\n";

TEST(PredicateInFunction, ReportsShortLeadingIfThatReturns) {
  // The position is that of the if, not of the function. The word return is looked for in the text
  // of the if, so the string 'returned' is enough. An else branch does not prevent the finding
  // while the whole if stays short: the longest one here spans three lines.
  const Case cases[] = {
      {"def f(x):\n    if not x:\n        return\n    work()\n",
       std::string("2:5 ") + PREDICATE_MESSAGE},
      // The comment belongs to the function_definition, not to the body.
      {"def f(x):\n    # why\n    if not x:\n        return\n",
       std::string("3:5 ") + PREDICATE_MESSAGE},
      {"def f(a):\n    if a: return 1\n    else:\n        return 2\n",
       std::string("2:5 ") + PREDICATE_MESSAGE},
      {"def f(a):\n    if a:\n        print('returned')\n",
       std::string("2:5 ") + PREDICATE_MESSAGE},
      {"class C:\n    def m(self):\n        if self.x: return\n",
       std::string("3:9 ") + PREDICATE_MESSAGE},
      {"def f(a):\r\n    if a:\r\n        return 1\r\n    else: return 2\r\n",
       std::string("2:5 ") + PREDICATE_MESSAGE},
  };
  for (const Case& c : cases) EXPECT_EQ(findings_of("TOL-001", c.source), c.expected) << c.source;
}

TEST(PredicateInFunction, IgnoresOtherShapes) {
  // A docstring or an assignment before the if means that it no longer leads the body. The if/else
  // spanning five lines is too long, and raising is not returning. The last source is broken
  // Python and must simply yield no finding.
  const std::string silent[] = {
      "def f(x):\n    \"\"\"Doc.\"\"\"\n    if not x:\n        return\n",
      "def f(x):\n    y = 1\n    if not x:\n        return\n",
      "def f(a):\n    if a:\n        return 1\n    else:\n        x = 2\n        return x\n",
      "def f(a):\n    if a:\n        raise ValueError(a)\n",
      "def f(a):\n    while a:\n        return\n",
      "def f(:\n",
  };
  for (const std::string& source : silent) EXPECT_EQ(findings_of("TOL-001", source), "") << source;
}

}  // namespace
}  // namespace tolvar::testing
