// TOL-001 (early-return predicate) and TOL-009 (empty string returned) on
// small snippets: reported shapes, near misses and exact findings.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// `expected` is the whole output of findings_of, position prefix and final newline included, so an
// extra finding fails the case as surely as a missing one.
struct Case {
  std::string source;
  std::string expected;
};

// Holds no position: each row puts its own "line:column " in front, wrapped in std::string because
// two C strings cannot be joined with +.
constexpr const char* PREDICATE_MESSAGE =
    "TOL-001 function immediately returns based on a predicate\n";

// The position is that of the `if`, counted from 1: eight spaces of indentation in the method give
// column 9. A leading comment does not stop the `if` from being first in the body. The print row
// expects a finding although its only "return" is inside a string.
TEST(PredicateInFunction, ReportsShortLeadingIfThatReturns) {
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

// A docstring or an assignment ahead of the `if` takes the first place in the body and silences
// the rule. So does an else branch of two statements, even though it ends in a return.
TEST(PredicateInFunction, IgnoresOtherShapes) {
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

// Expected when the function has no annotation, or one that already spells out None, as `str |
// None` does.
constexpr const char* SHORT_MESSAGE = "TOL-009 empty string is returned; use `return None`\n";
// Expected for the other annotations tested, `Optional[str]` among them.
constexpr const char* LONG_MESSAGE =
    "TOL-009 empty string is returned; use `return None` and add `None` to this function's "
    "return annotation\n";

std::string at(const char* position, const char* finding) {
  return std::string(position) + " " + finding;
}

TEST(EmptyStringReturn, MessageFollowsTheAnnotation) {
  const Case cases[] = {
      {"def f() -> str:\n    return ''\n", at("2:5", LONG_MESSAGE)},
      {"def f() -> str | None:\n    return ''\n", at("2:5", SHORT_MESSAGE)},
      {"def f():\n    return \"\"\n", at("2:5", SHORT_MESSAGE)},
      {"def f() -> Optional[str]:\n    if x:\n        return \"\"  # none found\n",
       at("3:9", LONG_MESSAGE)},
  };
  for (const Case& c : cases) EXPECT_EQ(findings_of("TOL-009", c.source), c.expected) << c.source;
}

// The statement must read `return ''` or `return ""` to the character: a second space,
// parentheses, a prefix or a blank between the quotes silences it. A lambda's value is no return
// statement, and a return at module level has no enclosing function to report it.
TEST(EmptyStringReturn, OnlyTheExactStatementCounts) {
  const std::string silent[] = {
      "def f():\n    return  ''\n",
      "def f():\n    return ('')\n",
      "def f():\n    return b''\n",
      "def f():\n    return f''\n",
      "def f():\n    return ' '\n",
      "def f():\n    g = lambda: ''\n",
      "return ''\n",
  };
  for (const std::string& source : silent) EXPECT_EQ(findings_of("TOL-009", source), "") << source;
}

TEST(EmptyStringReturn, EveryEnclosingFunctionReportsANestedReturn) {
  EXPECT_EQ(findings_of("TOL-009", "def f():\n    def g():\n        return ''\n"),
            at("3:9", SHORT_MESSAGE) + at("3:9", SHORT_MESSAGE));
  // Each function's own annotation picks its message, outer function first: f has `-> str` and
  // gets the long one, m has none and gets the short one. The class between them does not hide the
  // return from f.
  EXPECT_EQ(findings_of("TOL-009",
                        "def f() -> str:\n"
                        "    class C:\n"
                        "        def m(self):\n"
                        "            return ''\n"),
            at("4:13", LONG_MESSAGE) + at("4:13", SHORT_MESSAGE));
}

// A scan that recursed once per nesting level could exhaust the stack on 50,000 parentheses. The
// return after them must still be found.
TEST(EmptyStringReturn, ScanCopesWithDeepBodies) {
  const std::string source = "def f():\n    x = " + std::string(50000, '(') + "1" +
                             std::string(50000, ')') + "\n    return ''\n";
  EXPECT_EQ(findings_of("TOL-009", source), at("3:5", SHORT_MESSAGE));
}

}  // namespace
}  // namespace tolvar::testing
