// TOL-003 nested-import on snippets: a NOTE comment above accepts a nested
// import and the imports grouped with it, until another node breaks the group.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Checks which nested imports pass and which are reported by comparing the full output of
// findings_of with an expected text. Accepted sources must give an empty string; the others are
// Case entries whose expectation is built by nested_at, one line per finding in source order. The
// last test generates its source instead, so that a very long import group goes through the same
// comparison.
struct Case {
  std::string source;
  std::string expected;
};

std::string nested_at(const char* position) {
  return std::string(position) + " TOL-003 nested import requires a preceding NOTE comment\n";
}

TEST(NestedImport, NoteCommentAboveAcceptsTheImport) {
  // The word is searched for as a case-insensitive substring anywhere in the comments above, so
  // "#Footnote" is enough, and blank lines or further comments in between do no harm. A __future__
  // import needs no comment at all. In the last source the stray parenthesis makes a top-level
  // import count as nested, and the NOTE then accepts it.
  const std::string accepted[] = {
      "def f():\n    # NOTE: slow import\n    import os\n",
      "def f():\n    # note\n    from os import path\n",
      "def f():\n    #Footnote\n    import os\n",
      "def f():\n    # one\n\n    # two\n    # Note three\n\n    import os\n",
      "def f():\r\n    # NoTe\r\n    import os\r\n",
      "def f():\n    # NOTE: lazy\n    import a\n\n    import b\n",
      "def f():\n    # NOTE: lazy\n    import a; import b\n",
      "def f():\n    from __future__ import annotations\n",
      "import os\nif x:\n    pass\nfrom a import b\n",
      "import os\n# NOTE why\nimport sys)\n",
  };
  for (const std::string& source : accepted) {
    EXPECT_EQ(findings_of("TOL-003", source), "") << source;
  }
}

TEST(NestedImport, ReportsUnexplainedNestedImports) {
  // A NOTE helps only when nothing but comments and blank lines separate it from the import: a
  // statement in between cancels it, a comment trailing a statement does not count, and one above
  // a try does not reach the import inside.
  const Case cases[] = {
      {"def f():\n    import os\n", nested_at("2:5")},
      {"def f():\n    # slow import\n    import os\n", nested_at("3:5")},
      {"def f():\n    # \xEF\xBC\xAE\xEF\xBC\xAF\xEF\xBC\xB4\xEF\xBC\xA5\n    import os\n",
       nested_at("3:5")},
      {"def f():\n    # NOTE\n    x = 1\n    # plain\n    import os\n", nested_at("5:5")},
      {"def f():\n    x = 1  # NOTE\n    import os\n", nested_at("3:5")},
      {"if TYPE_CHECKING:\n    from a import B\n", nested_at("2:5")},
      {"# NOTE\ntry: import x\nexcept ImportError: pass\n", nested_at("2:6")},
      // The parent of the second import is an ERROR node.
      {"import os\nimport sys)\n", nested_at("2:1")},
      {"import sys)\n", nested_at("1:1")},
  };
  for (const Case& c : cases) EXPECT_EQ(findings_of("TOL-003", c.source), c.expected) << c.source;
}

TEST(NestedImport, GroupSharesTheVerdictUntilAnotherNodeBreaksIt) {
  // Blank lines and semicolons keep a group together, yet each import in a rejected group gets its
  // own finding. A statement or a plain comment starts a new group: in the last two sources import
  // a is accepted through the NOTE and only import b at 5:5 is reported.
  const Case cases[] = {
      {"def f():\n    import a\n\n    from b import c\n", nested_at("2:5") + nested_at("4:5")},
      {"def f():\n    import a; import b\n", nested_at("2:5") + nested_at("2:15")},
      {"def f():\n    # NOTE\n    import a\n    x = 1\n    import b\n", nested_at("5:5")},
      {"def f():\n    # NOTE\n    import a\n    # plain\n    import b\n", nested_at("5:5")},
  };
  for (const Case& c : cases) EXPECT_EQ(findings_of("TOL-003", c.source), c.expected) << c.source;
}

TEST(NestedImport, LongRunsAreJudgedInLinearTime) {
  // Large enough that walking back through the whole group for each import would make the run
  // noticeably slow; the expectations themselves check only the findings.
  constexpr int IMPORTS = 20000;
  std::string body;
  for (int i = 0; i < IMPORTS; ++i) body += "    import m" + std::to_string(i) + "\n";
  const std::string reported = findings_of("TOL-003", "def f():\n" + body);
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), IMPORTS);
  EXPECT_TRUE(reported.ends_with(nested_at("20001:5")));
  EXPECT_EQ(findings_of("TOL-003", "def f():\n    # NOTE: plugins\n" + body), "");
}

}  // namespace
}  // namespace tolvar::testing
