// TOL-008 module-order on snippets: a module declaration after the first
// class or function.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Feeds small Python sources to findings_of and compares the whole returned text, so a missing,
// extra or misordered finding fails the case. Expected texts are joined from order_at lines in
// source order, and an empty string means silence.
constexpr const char* ORDER_MESSAGE =
    "TOL-008 module declaration appears after a class or function\n";

std::string order_at(const char* position) { return std::string(position) + " " + ORDER_MESSAGE; }

TEST(ModuleOrder, ReportsDeclarationsAfterTheFirstClassOrFunction) {
  // A decorated definition counts as a declaration, not as the first class or function: the second
  // source stays silent, while @cache after class A in the last one is reported at 3:1, the
  // decorator's line. A comment is reported too, as "# trailing" at 3:1 shows.
  const struct {
    std::string source;
    std::string expected;
  } cases[] = {
      {"import os\nX = 1\nclass A:\n    pass\ndef f():\n    pass\nclass B:\n    pass\n", ""},
      {"@dataclass\nclass A:\n    x: int\n@cache\ndef f(): pass\nX = 1\n", ""},
      {"class A:\n    pass\nX = 1\n", order_at("3:1")},
      {"def f():\n    pass\n# trailing\nif __name__ == '__main__':\n    f()\n",
       order_at("3:1") + order_at("4:1")},
      {"class A:\n    pass\n@cache\ndef f(): pass\nimport os\n", order_at("3:1") + order_at("5:1")},
  };
  for (const auto& c : cases) EXPECT_EQ(findings_of("TOL-008", c.source), c.expected) << c.source;
}

}  // namespace
}  // namespace tolvar::testing
