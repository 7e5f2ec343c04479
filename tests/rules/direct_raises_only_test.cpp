// TOL-012 direct-raises-only on snippets: a documented Raises section in a
// function that raises nothing itself.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

constexpr const char* NO_RAISE_MESSAGE =
    "TOL-012 docstring documents Raises but this function has no direct raise\n";

TEST(DirectRaisesOnly, ReportsADocumentedRaiseThatIsNotDirect) {
  const struct {
    std::string source;
    std::string position;  // empty: no finding
  } cases[] = {
      {"def f(x):\n    '''Raises:\n        ValueError: bad.'''\n    if x:\n        raise "
       "ValueError\n",
       ""},
      {"def f():\n    'Raises: E'\n    try:\n        g()\n    except E:\n        raise\n", ""},
      {"def f():\n    'Raises: E'\n    class C:\n        raise E\n", ""},
      {"def f():\n    'Raises: E'\n    def g():\n        raise E\n", "1:1"},
      {"def f():\n    'Raises: E'\n    @d\n    def g():\n        raise E\n", "1:1"},
      {"def f():\n    'Raises: E'\n    return g()\n", "1:1"},
      {"def f():\n    # Raises: nothing really\n    pass\n", "1:1"},
      {"async def f():\n    'Raises: E'\n", "1:1"},
      {"class C:\n    def m(self):\n        '''Raises: E'''\n", "2:5"},
      {"def f():\n    raise E\n", ""},
      {"def f():\n    'Raises E'\n", ""},
  };
  for (const auto& c : cases) {
    const std::string expected = c.position.empty() ? "" : c.position + " " + NO_RAISE_MESSAGE;
    EXPECT_EQ(findings_of("TOL-012", c.source), expected) << c.source;
  }
}

TEST(DirectRaisesOnly, NestedFunctionsAreJudgedOnTheirOwnText) {
  // The inner text holds "Raises:" and a raise; the outer text holds both
  // too, but its only raise is inside the inner function.
  EXPECT_EQ(findings_of("TOL-012",
                        "def outer():\n    def inner():\n        'Raises: E'\n        raise E\n"),
            std::string("1:1 ") + NO_RAISE_MESSAGE);
}

TEST(DirectRaisesOnly, SearchesDeepBodiesWithoutRecursion) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(findings_of("TOL-012", "def f():\n    'Raises: E'\n    x = " + deep + "\n"),
            std::string("1:1 ") + NO_RAISE_MESSAGE);
}

}  // namespace
}  // namespace tolvar::testing
