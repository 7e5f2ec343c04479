// Before and after, per fixable rule, through the engine: each fix as the
// rule's table describes it, and the shapes where it is withheld (the text
// stays as it was). Every result is fixed again to show that a second run
// changes nothing.
#include <gtest/gtest.h>

#include "fix/fix_support.h"

namespace tolvar::testing {
namespace {

constexpr const char* TEST_PATH = "tests/test_module.py";
constexpr const char* SOURCE_PATH = "src/module.py";

struct FixCase {
  const char* name;
  const char* path;
  bool unsafe;
  std::string before;
  std::string after;  // equal to `before` when the fix is withheld
};

const std::string CALLEE = "def f() -> float:\n    return 1.0\n\n\n";

const FixCase CASES[] = {
    // TOL-006
    {"swap", TEST_PATH, false, "def test_a():\n    assert result == 3\n",
     "def test_a():\n    assert 3 == result\n"},
    {"swap keeps message", TEST_PATH, false, "def test_a():\n    assert result == 'a', 'msg'\n",
     "def test_a():\n    assert 'a' == result, 'msg'\n"},
    {"swap twice, tabs and CRLF kept", TEST_PATH, false,
     "def test_a():\r\n\tassert x  ==  [1]  \r\n\tassert f(y) == None\r\n",
     "def test_a():\r\n\tassert [1]  ==  x  \r\n\tassert None == f(y)\r\n"},
    {"continuation line withheld", TEST_PATH, false, "def test_a():\n    assert f(a,\nb) == 1\n",
     "def test_a():\n    assert f(a,\nb) == 1\n"},
    {"operand on two lines withheld", TEST_PATH, false,
     "def test_a():\n    assert x == (1,  # one\n 2)\n",
     "def test_a():\n    assert x == (1,  # one\n 2)\n"},
    // TOL-005
    {"local annotation dropped", SOURCE_PATH, false,
     CALLEE + "def g():\n    total: float = f()\n    return total\n",
     CALLEE + "def g():\n    total = f()\n    return total\n"},
    {"module level needs --unsafe", SOURCE_PATH, false, CALLEE + "total: float = f()\n",
     CALLEE + "total: float = f()\n"},
    {"module level with --unsafe", SOURCE_PATH, true, CALLEE + "total: float = f()\n",
     CALLEE + "total = f()\n"},
    {"attribute target withheld", SOURCE_PATH, true,
     CALLEE + "class A:\n    def g(self):\n        self.t: float = f()\n",
     CALLEE + "class A:\n    def g(self):\n        self.t: float = f()\n"},
    // TOL-004
    {"asterisks become backticks", SOURCE_PATH, false,
     "def f(name, count):\n    \"\"\"Use *name* and *count* but not *other*.\"\"\"\n",
     "def f(name, count):\n    \"\"\"Use `name` and `count` but not *other*.\"\"\"\n"},
    {"bold withheld", SOURCE_PATH, false, "def f(name):\n    '''Use **name**.'''\n",
     "def f(name):\n    '''Use **name**.'''\n"},
    // TOL-003
    {"duplicate of module import deleted", SOURCE_PATH, false,
     "import os\n\ndef f():\n    import os\n    return os.sep\n",
     "import os\n\ndef f():\n    return os.sep\n"},
    {"duplicate in another layout deleted, CRLF kept", SOURCE_PATH, false,
     "from a import (b,\r\n    c)\r\n\r\ndef f():\r\n    from a import b, c  \r\n    return b\r\n",
     "from a import (b,\r\n    c)\r\n\r\ndef f():\r\n    return b\r\n"},
    {"other alias withheld", SOURCE_PATH, false,
     "import os\n\ndef f():\n    import os as o\n    return o.sep\n",
     "import os\n\ndef f():\n    import os as o\n    return o.sep\n"},
    {"only statement withheld", SOURCE_PATH, false, "import os\n\ndef f():\n    import os\n",
     "import os\n\ndef f():\n    import os\n"},
    {"class body withheld", SOURCE_PATH, false,
     "import os\n\nclass A:\n    import os\n    x = 1\n",
     "import os\n\nclass A:\n    import os\n    x = 1\n"},
    {"module import after it withheld", SOURCE_PATH, false,
     "def f():\n    import os\n    return os\n\nimport os\n",
     "def f():\n    import os\n    return os\n\nimport os\n"},
};

TEST(FixCases, BeforeAndAfter) {
  for (const FixCase& c : CASES) {
    SCOPED_TRACE(c.name);
    const FixRun run{c.path, c.unsafe};
    const FileFixes fixed = fix_snippet(c.before, run);
    EXPECT_EQ(fixed.text, c.after);
    EXPECT_EQ(fixed.applied.empty(), c.before == c.after);
    EXPECT_EQ(fix_snippet(fixed.text, run).text, fixed.text) << "a second run changed it";
  }
}

TEST(FixCases, RemainingFindingsAreThoseOfTheFixedText) {
  const FileFixes fixed =
      fix_snippet("def test_a():\n    assert r == 3\n    assert f(a,\nb) == 1\n", {TEST_PATH});
  ASSERT_EQ(fixed.applied.size(), 1u);
  ASSERT_EQ(fixed.remaining.size(), 1u);
  EXPECT_EQ(fixed.remaining[0].line, 3u);
  EXPECT_EQ(fixed.remaining[0].code(), "TOL-006");
}

}  // namespace
}  // namespace tolvar::testing
