// TOL-011 none-polymorphism on snippets: an identity test against None in a
// function that uses the union form.
#include <gtest/gtest.h>

#include <string>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Compares the output of findings_of for labelled Python snippets with the exact expected text.
// The snippets vary two things independently: whether the nearest enclosing function contains the
// union form, and whether an if statement contains an identity test against None. A finding is
// expected only when both hold. The same message serves `is None` and `is not None`.
constexpr const char* NONE_POLYMORPHISM_MESSAGE =
    "TOL-011 consider a polymorphic truthiness check instead of `is not None`\n";

// The name is printed when a case fails; an empty expected text means that the snippet must stay
// silent.
struct Case {
  const char* name;
  std::string source;
  std::string expected;  // "LINE:COL" of each finding, joined with the message
};

std::string at(const char* position, const char* message) {
  return std::string(position) + " " + message;
}

TEST(NonePolymorphism, ReportsIdentityTestsWhereTheUnionFormIsUsed) {
  // Both conditions are matched on text, not on types. The union counts in a comment or in a
  // nested function, but only in the spelling with spaces, so `int|None` and Optional are silent.
  // The position is that of the if statement, even when the test sits in its elif or body; hence
  // nested ifs give one finding each, 2:5 and 3:9. A conditional expression is not an if statement
  // and gives none.
  const Case cases[] = {
      {"is not None", "def f(x: int | None):\n    if x is not None:\n        pass\n",
       at("2:5", NONE_POLYMORPHISM_MESSAGE)},
      {"is None names is not None too", "def f(x: int | None):\n    if x is None:\n        pass\n",
       at("2:5", NONE_POLYMORPHISM_MESSAGE)},
      {"union in a comment, test in an elif",
       "def f(x):\n    # x: int | None\n    if x:\n        pass\n    elif y is None:\n        "
       "pass\n",
       at("3:5", NONE_POLYMORPHISM_MESSAGE)},
      {"test inside the body of the if",
       "def f() -> str | None:\n    if a:\n        y = b is None\n",
       at("2:5", NONE_POLYMORPHISM_MESSAGE)},
      {"nested ifs both report",
       "def f(x: int | None):\n    if a:\n        if x is None:\n            pass\n",
       at("2:5", NONE_POLYMORPHISM_MESSAGE) + at("3:9", NONE_POLYMORPHISM_MESSAGE)},
      {"union only in a nested function",
       "def f(x):\n    def g(y: int | None):\n        pass\n    if x is None:\n        pass\n",
       at("4:5", NONE_POLYMORPHISM_MESSAGE)},
      {"class body inside a function uses the function",
       "def f(x: int | None):\n    class C:\n        if x is None:\n            pass\n",
       at("3:9", NONE_POLYMORPHISM_MESSAGE)},
      {"nearest function decides",
       "def f(x: int | None):\n    def g(y):\n        if y is None:\n            pass\n", ""},
      {"Optional spelling", "def f(x: Optional[int]):\n    if x is not None:\n        pass\n", ""},
      {"union without spaces", "def f(x: int|None):\n    if x is not None:\n        pass\n", ""},
      {"module level", "x: int | None = None\nif x is not None:\n    pass\n", ""},
      {"method uses only its own text",
       "class C:\n    x: int | None = None\n    def m(self):\n        if self.x is None:\n"
       "            pass\n",
       ""},
      {"conditional expression", "def f(x: int | None):\n    return 1 if x is None else 2\n", ""},
      {"equality instead of identity", "def f(x: int | None):\n    if x == None:\n        pass\n",
       ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-011", c.source), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvar::testing
