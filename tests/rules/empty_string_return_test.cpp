// TOL-009 empty-string-return on snippets: the message follows the return
// annotation, only the exact statement counts, and every enclosing function
// reports a nested return.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

struct Case {
  std::string source;
  std::string expected;
};

// Both messages end in a newline, so the results of at() can be joined with + into the output for
// several findings.
constexpr const char* SHORT_MESSAGE = "TOL-009 empty string is returned; use `return None`\n";
constexpr const char* LONG_MESSAGE =
    "TOL-009 empty string is returned; use `return None` and add `None` to this function's "
    "return annotation\n";

std::string at(const char* position, const char* finding) {
  return std::string(position) + " " + finding;
}

// The long message is expected only where an annotation is present and does not spell out `None`:
// `Optional[str]` gets it, while `str | None` and a missing annotation get the short one. A
// trailing comment does not hide the return.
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

// A second space, parentheses, a string prefix or a blank inside the quotes is enough to silence
// the rule, and so is a return outside any function.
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

// One return gives one finding per enclosing function, outermost first, each worded by that
// function's own annotation. In the second case `f` has `-> str` and gets the long message, `m`
// has none and gets the short one, both at 4:13.
TEST(EmptyStringReturn, EveryEnclosingFunctionReportsANestedReturn) {
  const Case cases[] = {
      {"def f():\n    def g():\n        return ''\n",
       at("3:9", SHORT_MESSAGE) + at("3:9", SHORT_MESSAGE)},
      {"def f() -> str:\n"
       "    class C:\n"
       "        def m(self):\n"
       "            return ''\n",
       at("4:13", LONG_MESSAGE) + at("4:13", SHORT_MESSAGE)},
  };
  for (const Case& c : cases) EXPECT_EQ(findings_of("TOL-009", c.source), c.expected) << c.source;
}

TEST(EmptyStringReturn, ScanCopesWithDeepBodies) {
  const std::string source = "def f():\n    x = " + std::string(50000, '(') + "1" +
                             std::string(50000, ')') + "\n    return ''\n";
  EXPECT_EQ(findings_of("TOL-009", source), at("3:5", SHORT_MESSAGE));
}

}  // namespace
}  // namespace tolvar::testing
