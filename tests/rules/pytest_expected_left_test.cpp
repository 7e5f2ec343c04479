// TOL-006 pytest-expected-left on snippets: an equality assertion in test
// code with the actual value on the left and a literal on the right.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Gives a snippet a path that counts as test code, because the rule reports nothing for the
// default path. pytest_findings adds the newline and these options to a single assertion, and the
// tests compare the returned text exactly. The last test calls findings_of directly, to run the
// same source both with and without the test path.
SnippetOptions in_test_file() {
  SnippetOptions options;
  options.path = "tests/test_module.py";
  return options;
}

std::string pytest_findings(const std::string& assertion) {
  return findings_of("TOL-006", assertion + "\n", in_test_file());
}

TEST(PytestExpectedLeft, ReportsActualValueOnTheLeft) {
  // Signs, exponents, a missing digit on one side of the point and the words NaN, Infinity and inf
  // all count as numbers, even where Python would read a name. The left side may hold a call as
  // long as no blank follows a comma: `f(a,b)` is reported, `f(a, b)` is in the silent list.
  const std::string reported[] = {
      "assert result == 3",
      "assert result==3",
      "assert result == 'a', 'msg'",
      "assert x == -1.5e3",
      "assert x == .5",
      "assert x == 7.",
      "assert x == NaN",
      "assert x == Infinity",
      "assert x == +inf",
      "assert x == 1E+5",
      "assert x == [1]",
      "assert x == {}",
      "assert x == (1, 2)",
      "assert x == True",
      "assert x == None",
      "assert x == False",
      "assert f(a,b) == 1",
      "assert _x.y == 2",
      "assert f(a,\nb) == 1",
      "assert s.startswith('==') == 1",
  };
  for (const std::string& assertion : reported) {
    EXPECT_EQ(pytest_findings(assertion),
              "1:1 TOL-006 pytest equality has the actual value on the left\n")
        << assertion;
  }
}

TEST(PytestExpectedLeft, LeavesOtherShapesAlone) {
  // The right side must match as a whole, so the message after `3` silences the assertion, as do
  // the Python numbers 1_000, 0x10 and 1j. Words are compared exactly enough that `true` and
  // `infinit` do not pass. A negated, parenthesised or chained comparison is left alone too.
  const std::string silent[] = {
      "assert 3 == result",    "assert result == 3, 'msg'",
      "assert x == 1_000",     "assert x == 0x10",
      "assert x == 1j",        "assert x == true",
      "assert x == .",         "assert x == 1e",
      "assert x == e5",        "assert x == 1.2.3",
      "assert x == --1",       "assert x == infinit",
      "assert x == expected",  "assert f(a, b) == 1",
      "assert not x == 1",     "assert (x == 1)",
      "assert x is None",      "assert x != 1",
      "assert x >= 1",         "assert a == b == 1",
      "assert f('a==b') == 1", "assert x",
  };
  for (const std::string& assertion : silent) {
    EXPECT_EQ(pytest_findings(assertion), "") << assertion;
  }
}

TEST(PytestExpectedLeft, ReportsAtTheAssertionOnlyInTestCode) {
  const std::string source = "def test_a():\n    assert x == 1\n";
  // The finding points at the assert inside the function, hence 2:5.
  EXPECT_EQ(findings_of("TOL-006", source, in_test_file()),
            "2:5 TOL-006 pytest equality has the actual value on the left\n");
  EXPECT_EQ(findings_of("TOL-006", source), "");
}

}  // namespace
}  // namespace tolvar::testing
