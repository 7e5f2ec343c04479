// TOL-005 redundant-type-hint on snippets: a local annotation that repeats
// the return annotation of the directly called function of the same file.
#include <gtest/gtest.h>

#include <string>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Puts function definitions and annotated assignments into one snippet and compares the output of
// findings_of with the exact expected text. A finding needs an annotation whose text equals the
// return annotation of a function defined in the same file, and a value that is just that
// function's name, with or without a call. The silent cases each break one of these conditions.
constexpr const char* REDUNDANT_MESSAGE =
    "TOL-005 local annotation duplicates the direct callee return type\n";

// The name labels a failing case in the test output.
struct Case {
  const char* name;
  std::string source;
  std::string expected;  // "LINE:COL" of each finding, joined with the message
};

std::string at(const char* position, const char* message) {
  return std::string(position) + " " + message;
}

TEST(RedundantTypeHint, ReportsOnlyABareCalleeWithTheSameAnnotationText) {
  const std::string compute = "def compute() -> int:\n    return 1\n";
  // Definitions are looked up by bare name, so a method called compute serves as the callee of a
  // plain `compute()`, and the last of several definitions wins: of the two load() assignments
  // only `a: str` at 5:1 is reported. Annotations are compared as text, so a blank after a comma
  // or quotes on one side make them differ. An annotation that contains a colon or an equals sign
  // stays silent even when both sides are identical.
  const Case cases[] = {
      {"module level", compute + "total: int = compute()\n", at("3:1", REDUNDANT_MESSAGE)},
      {"function body", compute + "def f():\n    total: int = compute(1, 2)\n",
       at("4:5", REDUNDANT_MESSAGE)},
      {"attribute target in a method",
       compute + "class C:\n    def m(self):\n        self.total: int = compute()\n",
       at("5:9", REDUNDANT_MESSAGE)},
      {"method named like the callee",
       "class C:\n    def compute(self) -> int:\n        return 1\ntotal: int = compute()\n",
       at("4:1", REDUNDANT_MESSAGE)},
      {"function object without a call", compute + "total: int = compute\n",
       at("3:1", REDUNDANT_MESSAGE)},
      {"white space around every piece", compute + "total :   int   =   compute  ( )\n",
       at("3:1", REDUNDANT_MESSAGE)},
      {"quoted forward reference on both sides",
       "def make() -> \"Foo\":\n    pass\nx: \"Foo\" = make()\n", at("3:1", REDUNDANT_MESSAGE)},
      {"last definition decides",
       "def load() -> int:\n    pass\ndef load() -> str:\n    pass\n"
       "a: str = load()\nb: int = load()\n",
       at("5:1", REDUNDANT_MESSAGE)},
      {"Unicode space before the call", compute + "total: int = compute\u3000()\n",
       at("3:1", REDUNDANT_MESSAGE)},
      {"no annotation", compute + "total = compute()\n", ""},
      {"name followed by more than a call", compute + "total: int = compute .real\n", ""},
      {"name inside a longer word", compute + "total: int = compute_all()\n", ""},
      {"annotation without value", compute + "total: int\n", ""},
      {"different annotation", compute + "total: float = compute()\n", ""},
      {"call through self", compute + "total: int = self.compute()\n", ""},
      {"call through an object", compute + "total: int = obj.compute()\n", ""},
      {"awaited call", compute + "async def f():\n    total: int = await compute()\n", ""},
      {"parenthesised value", compute + "total: int = (compute)()\n", ""},
      {"callee only imported", "from m import compute\ntotal: int = compute()\n", ""},
      {"white space inside the annotation differs",
       "def f() -> dict[str, int]:\n    pass\nx: dict[str,int] = f()\n", ""},
      {"equals sign inside the annotation",
       "def f() -> Annotated[int, F(x=1)]:\n    pass\nx: Annotated[int, F(x=1)] = f()\n", ""},
      {"colon inside the annotation", "def f() -> \"a:b\":\n    pass\nx: \"a:b\" = f()\n", ""},
      {"quoted only on one side", "def make() -> Foo:\n    pass\nx: \"Foo\" = make()\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-005", c.source), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvar::testing
