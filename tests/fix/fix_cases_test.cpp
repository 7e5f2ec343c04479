// Before and after, per fixable rule, through the engine: each fix as the
// rule's table describes it, and the shapes where it is withheld (the text
// stays as it was). Every result is fixed again to show that a second run
// changes nothing.
#include <gtest/gtest.h>

#include "fix/fix_support.h"
#include "fixes/fix_snapshot.h"
#include "fixes/generators.h"
#include "support/analyse.h"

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
    {"class body withheld", SOURCE_PATH, false, "import os\n\nclass A:\n    import os\n    x = 1\n",
     "import os\n\nclass A:\n    import os\n    x = 1\n"},
    {"module import after it withheld", SOURCE_PATH, false,
     "def f():\n    import os\n    return os\n\nimport os\n",
     "def f():\n    import os\n    return os\n\nimport os\n"},
    // TOL-007
    {"placeholder quoted, literal to single quotes", SOURCE_PATH, true,
     "logger.info(\"opening %s\", p)\n", "logger.info('opening \"%s\"', p)\n"},
    // Escaped quotes would be the fix, but the rule does not count \"%s\"
    // as quoted, so the check withholds it.
    {"apostrophe in a double-quoted literal withheld", SOURCE_PATH, true,
     "logger.info(\"can't open %r or %s, 100%%s\", p, q)\n",
     "logger.info(\"can't open %r or %s, 100%%s\", p, q)\n"},
    {"percent escapes left alone", SOURCE_PATH, true, "logger.info('100%%s at %s', p)\n",
     "logger.info('100%%s at \"%s\"', p)\n"},
    {"single-quoted literal", SOURCE_PATH, true, "logging.warning('at %s', p)\n",
     "logging.warning('at \"%s\"', p)\n"},
    {"logging needs --unsafe", SOURCE_PATH, false, "logger.info(\"opening %s\", p)\n",
     "logger.info(\"opening %s\", p)\n"},
    {"f-string withheld", SOURCE_PATH, true, "logger.info(f\"opening %s {p}\")\n",
     "logger.info(f\"opening %s {p}\")\n"},
    // Both calls start at one byte and each has its finding: each fix
    // quotes its own call's literal.
    {"a call of a logging call", SOURCE_PATH, true, "logger.info('at %s', a)('at %s')\n",
     "logger.info('at \"%s\"', a)('at \"%s\"')\n"},
    // TOL-009
    {"empty string return and annotation", SOURCE_PATH, true,
     "def find(k) -> str:\n    if k:\n        return k\n    return \"\"\n",
     "def find(k) -> str | None:\n    if k:\n        return k\n    return None\n"},
    {"two returns, one annotation edit", SOURCE_PATH, true,
     "def find(k) -> str:\n    if k:\n        return ''\n    return ''\n",
     "def find(k) -> str | None:\n    if k:\n        return None\n    return None\n"},
    {"string annotation withheld", SOURCE_PATH, true, "def find(k) -> 'str':\n    return ''\n",
     "def find(k) -> 'str':\n    return ''\n"},
    // TOL-010
    {"assert becomes raise", SOURCE_PATH, true,
     "def f(x):\n    assert x > 0, 'positive'\n    return x\n",
     "def f(x):\n    if not x > 0:\n        raise AssertionError('positive')\n    return x\n"},
    {"or condition parenthesised, tabs", SOURCE_PATH, true,
     "def f(a, b):\n\tassert a or b\n\treturn a\n",
     "def f(a, b):\n\tif not (a or b):\n\t\traise AssertionError\n\treturn a\n"},
    {"assert after a semicolon withheld", SOURCE_PATH, true, "def f(x):\n    y = 1; assert x\n",
     "def f(x):\n    y = 1; assert x\n"},
    // TOL-011
    {"identity with None becomes truthiness", SOURCE_PATH, true,
     "def f(x: int | None, y):\n    if x is not None and y:\n        return 1\n"
     "    elif y is None:\n        return 2\n",
     "def f(x: int | None, y):\n    if x and y:\n        return 1\n"
     "    elif not y:\n        return 2\n"},
    {"None test only in the body withheld", SOURCE_PATH, true,
     "def f(x: int | None):\n    if x:\n        y = x is None\n",
     "def f(x: int | None):\n    if x:\n        y = x is None\n"},
    // TOL-003 moves
    {"nested imports move to the top block", SOURCE_PATH, true,
     "\"\"\"Doc.\"\"\"\r\nimport os\r\n\r\nX = 1\r\n\r\ndef f():\r\n    import json\r\n"
     "    from a import b as c\r\n    return json, c\r\n",
     "\"\"\"Doc.\"\"\"\r\nimport os\r\nimport json\r\nfrom a import b as c\r\n\r\nX = 1\r\n"
     "\r\ndef f():\r\n    return json, c\r\n"},
    {"move needs --unsafe", SOURCE_PATH, false,
     "import os\n\ndef f():\n    import json\n    return json\n",
     "import os\n\ndef f():\n    import json\n    return json\n"},
    {"name bound at module level withheld", SOURCE_PATH, true,
     "import os\n\njson = None\n\ndef f():\n    import json\n    return json\n",
     "import os\n\njson = None\n\ndef f():\n    import json\n    return json\n"},
    {"import in try withheld", SOURCE_PATH, true,
     "import os\n\ndef f():\n    try:\n        import json\n    except ImportError:\n"
     "        json = None\n    return json\n",
     "import os\n\ndef f():\n    try:\n        import json\n    except ImportError:\n"
     "        json = None\n    return json\n"},
    {"type checking import withheld", SOURCE_PATH, true,
     "import os\n\ndef f():\n    if TYPE_CHECKING:\n        import json\n    return 1\n",
     "import os\n\ndef f():\n    if TYPE_CHECKING:\n        import json\n    return 1\n"},
    {"name rebound in the function withheld", SOURCE_PATH, true,
     "import os\n\ndef f():\n    import json\n    json = 2\n    return json\n",
     "import os\n\ndef f():\n    import json\n    json = 2\n    return json\n"},
    {"comment above the import withheld", SOURCE_PATH, true,
     "import os\n\ndef f():\n    # Delayed: json is slow to import.\n    import json\n"
     "    return json\n",
     "import os\n\ndef f():\n    # Delayed: json is slow to import.\n    import json\n"
     "    return json\n"},
    {"lands after the imports that follow a sys.path change", SOURCE_PATH, true,
     "import sys\nsys.path.insert(0, 'lib')\nimport vendored_lib\n\ndef f():\n"
     "    from vendored_lib import helper\n    return helper()\n",
     "import sys\nsys.path.insert(0, 'lib')\nimport vendored_lib\nfrom vendored_lib import helper\n"
     "\ndef f():\n    return helper()\n"},
    {"sys.path change below the imports withheld", SOURCE_PATH, true,
     "import sys\nsys.path[:0] = ['lib']\n\ndef f():\n    import vendored\n    return vendored\n",
     "import sys\nsys.path[:0] = ['lib']\n\ndef f():\n    import vendored\n    return vendored\n"},
    {"call between the imports and the function withheld", SOURCE_PATH, true,
     "import os\n\ndef g():\n    pass\n\nos.environ.setdefault('A', '1')\n\ndef f():\n"
     "    import json\n    return json\n",
     "import os\n\ndef g():\n    pass\n\nos.environ.setdefault('A', '1')\n\ndef f():\n"
     "    import json\n    return json\n"},
    {"function defined under a condition withheld", SOURCE_PATH, true,
     "import os\n\nif os.name == 'nt':\n    def f():\n        import winreg\n"
     "        return winreg\n",
     "import os\n\nif os.name == 'nt':\n    def f():\n        import winreg\n"
     "        return winreg\n"},
    {"joins the block's import of the module, names sorted", SOURCE_PATH, true,
     "from m import a, c\n\ndef f():\n    from m import b\n    return b\n",
     "from m import a, b, c\n\ndef f():\n    return b\n"},
    {"joins an unsorted import at its end", SOURCE_PATH, true,
     "from m import c, a as z\n\ndef f():\n    from m import b\n    return b\n",
     "from m import c, a as z, b\n\ndef f():\n    return b\n"},
    {"moves from one module in two functions make one line", SOURCE_PATH, true,
     "import os\n\ndef f():\n    from m import b\n    return b\n\ndef g():\n"
     "    from m import a\n    return a\n",
     "import os\nfrom m import a, b\n\ndef f():\n    return b\n\ndef g():\n    return a\n"},
    {"one name moved from two functions imported once", SOURCE_PATH, true,
     "import os\n\ndef f():\n    from m import b\n    return b\n\ndef g():\n"
     "    from m import b\n    return b\n",
     "import os\nfrom m import b\n\ndef f():\n    return b\n\ndef g():\n    return b\n"},
    {"a bracketed import of the module is not joined, the move withheld", SOURCE_PATH, true,
     "from m import (a,\n    c)\n\ndef f():\n    from m import b\n    return b\n",
     "from m import (a,\n    c)\n\ndef f():\n    from m import b\n    return b\n"},
    {"several modules in one import, one also imported elsewhere, withheld", SOURCE_PATH, true,
     "import os\n\ndef f():\n    import ctypes\n    return ctypes\n\ndef g():\n"
     "    import ctypes, struct\n    return ctypes, struct\n",
     "import os\nimport ctypes\n\ndef f():\n    return ctypes\n\ndef g():\n"
     "    import ctypes, struct\n    return ctypes, struct\n"},
    {"the blank line below a leaving first statement goes too", SOURCE_PATH, true,
     "import os\n\ndef f():\n    import json\n\n    return json\n",
     "import os\nimport json\n\ndef f():\n    return json\n"},
    {"package imported inside a try elsewhere withheld", SOURCE_PATH, true,
     "import os\n\ndef ver():\n    try:\n        import java.lang\n    except ImportError:\n"
     "        return None\n    return prop()\n\ndef prop():\n    from java.lang import System\n"
     "    return System\n",
     "import os\n\ndef ver():\n    try:\n        import java.lang\n    except ImportError:\n"
     "        return None\n    return prop()\n\ndef prop():\n    from java.lang import System\n"
     "    return System\n"},
    {"relative import withheld without the project's files", SOURCE_PATH, true,
     "import os\n\ndef f():\n    from .m import b\n    return b\n",
     "import os\n\ndef f():\n    from .m import b\n    return b\n"},
    {"a block left with only a comment withheld", SOURCE_PATH, true,
     "import os\n\ndef f(x):\n    if x:\n        import json\n        # json is loaded\n"
     "    return 1\n",
     "import os\n\ndef f(x):\n    if x:\n        import json\n        # json is loaded\n"
     "    return 1\n"},
    // TOL-008
    {"assignment moves above the first def", SOURCE_PATH, true,
     "import os\n\n\ndef f():\n    return X\n\n\nX = 1\n",
     "import os\n\n\nX = 1\n\n\ndef f():\n    return X\n"},
    {"move needs --unsafe", SOURCE_PATH, false, "def f():\n    return X\n\n\nX = 1\n",
     "def f():\n    return X\n\n\nX = 1\n"},
    {"comments above move along, the def keeps its own, CRLF kept", SOURCE_PATH, true,
     "\"\"\"Doc.\"\"\"\r\nimport os\r\n\r\n# About f.\r\ndef f():\r\n    pass\r\n\r\n"
     "# One.\r\n# Two.\r\nX = os.sep  # three\r\n\r\nclass A:\r\n    pass\r\n",
     "\"\"\"Doc.\"\"\"\r\nimport os\r\n\r\n# One.\r\n# Two.\r\nX = os.sep  # three\r\n\r\n"
     "# About f.\r\ndef f():\r\n    pass\r\n\r\nclass A:\r\n    pass\r\n"},
    {"a run keeps its order, equal statements both stay", SOURCE_PATH, true,
     "def f():\n    pass\n\n\nx = 1\nimport sys\nx += 1\nx += 1\n",
     "x = 1\nimport sys\nx += 1\nx += 1\n\n\ndef f():\n    pass\n"},
    {"statement that reads a later one moves after it", SOURCE_PATH, true,
     "A = 0\n\n\nclass C:\n    pass\n\n\nB = 2\n\n\nY = B + 1\n",
     "A = 0\n\n\nB = 2\n\n\nY = B + 1\n\n\nclass C:\n    pass\n"},
    {"name bound by a def it would pass withheld", SOURCE_PATH, true,
     "def f():\n    return 1\n\n\nY = f()\n", "def f():\n    return 1\n\n\nY = f()\n"},
    {"loop target it reads withheld", SOURCE_PATH, true,
     "def f():\n    pass\nfor i in range(3):\n    pass\nV = i\n",
     "def f():\n    pass\nfor i in range(3):\n    pass\nV = i\n"},
    {"name a passed statement reads withheld", SOURCE_PATH, true,
     "N = 1\n\ndef f():\n    pass\nprint(N)\nN = 2\n",
     "N = 1\n\ndef f():\n    pass\nprint(N)\nN = 2\n"},
    {"reading a name bound later moves first", SOURCE_PATH, true,
     "N = 1\n\ndef f():\n    pass\nM = N\nN = 2\n", "N = 1\nM = N\nN = 2\n\ndef f():\n    pass\n"},
    {"name a function rebinds, with code run in between, withheld", SOURCE_PATH, true,
     "S = 0\n\ndef f():\n    global S\n    S = 1\nf()\nT = S\n",
     "S = 0\n\ndef f():\n    global S\n    S = 1\nf()\nT = S\n"},
    {"import after a call withheld", SOURCE_PATH, true,
     "import sys\n\ndef f():\n    pass\nsys.path.insert(0, 'x')\nimport json\n",
     "import sys\n\ndef f():\n    pass\nsys.path.insert(0, 'x')\nimport json\n"},
    {"shared line, backslash, main block, decorated def withheld", SOURCE_PATH, true,
     "def f():\n    pass\na = 1; b = 2\nc = 1 + \\\n    2\n@f\ndef g():\n    pass\n"
     "if __name__ == '__main__':\n    f()\n",
     "def f():\n    pass\na = 1; b = 2\nc = 1 + \\\n    2\n@f\ndef g():\n    pass\n"
     "if __name__ == '__main__':\n    f()\n"},
    {"module with a syntax error withheld", SOURCE_PATH, true, "def f():\n    pass\nX = 1\ny = )\n",
     "def f():\n    pass\nX = 1\ny = )\n"},
    {"backslash inside a string moves", SOURCE_PATH, true,
     "def f():\n    pass\n\n\nH = \"\"\"\\\nhead\"\"\"\n",
     "H = \"\"\"\\\nhead\"\"\"\n\n\ndef f():\n    pass\n"},
    // TOL-014
    {"model subclass takes and passes a parent", SOURCE_PATH, true,
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(QAbstractListModel):\n"
     "    def __init__(self, rows):\n        super().__init__()\n        self.rows = rows\n",
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(QAbstractListModel):\n"
     "    def __init__(self, rows, parent=None):\n        super().__init__(parent)\n"
     "        self.rows = rows\n"},
    {"model subclass with **kwargs withheld", SOURCE_PATH, true,
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(QAbstractListModel):\n"
     "    def __init__(self, **kw):\n        super().__init__()\n",
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(QAbstractListModel):\n"
     "    def __init__(self, **kw):\n        super().__init__()\n"},
    {"model constructor call withheld", SOURCE_PATH, true,
     "from PySide6.QtGui import QStandardItemModel\n\nmodel = QStandardItemModel()\n",
     "from PySide6.QtGui import QStandardItemModel\n\nmodel = QStandardItemModel()\n"},
    // scripts/new-fix adds cases above this line.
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

// What a safe run counts for the statement move is what the move would offer.
TEST(FixCases, MoveOffersExactlyWhenItMakesAFix) {
  const Config config;
  for (const FixCase& c : CASES) {
    SCOPED_TRACE(c.name);
    SnippetOptions options;
    options.path = c.path;
    const Snapshot snapshot =
        snapshot_with_findings(SourceFile{c.path, c.before}, analyse_snippet(c.before, options));
    for (const Diagnostic& finding : snapshot.findings) {
      if (finding.rule != Rule::ModuleOrder) continue;
      const FixSite site{snapshot.file.text, root_node(*snapshot.tree), finding, config,
                         snapshot.memo};
      EXPECT_EQ(offers_module_order_move(site), fix_module_order_move(site).has_value());
    }
  }
}

// Thirty module constants after the first def all move in one run, in order.
TEST(FixCases, ManyModuleStatementsMoveInOrder) {
  std::string tail;
  std::string moved;
  for (int i = 1; i <= 30; ++i) {
    const std::string line = "C" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    tail += (i % 2 == 0 ? "\n" : "") + line;
    moved += (i % 2 == 0 ? "\n" : "") + line;
  }
  const std::string def = "def f():\n    return C1\n";
  const FixRun run{SOURCE_PATH, true};
  const FileFixes fixed = fix_snippet("import os\n\n\n" + def + "\n\n" + tail, run);
  EXPECT_EQ(fixed.text, "import os\n\n\n" + moved + "\n\n" + def);
  EXPECT_TRUE(fixed.remaining.empty());
}

// A run without --unsafe applies only safe fixes and counts the remaining
// findings that an unsafe fix would repair, whichever generator offers it.
TEST(FixCases, SafeRunCountsTheUnsafeFixes) {
  struct CountCase {
    const char* name;
    std::string before;
    std::size_t applied;
    std::size_t unsafe_offered;
  };
  const CountCase cases[] = {
      {"a move", "def f():\n    return X\n\n\nX = 1\n", 0, 1},
      {"a move that would run the module's code", "def f():\n    return 1\n\n\nX = f()\n", 0, 0},
      {"a hint only the unsafe class drops", CALLEE + "total: float = f()\n", 0, 1},
      {"a safe fix applied, an unsafe one counted",
       "def f(name):\n    \"\"\"Use *name*.\"\"\"\n    logger.info(\"opening %s\", name)\n", 1, 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FileFixes fixed = fix_snippet(c.before, {SOURCE_PATH});
    EXPECT_EQ(fixed.applied.size(), c.applied);
    EXPECT_EQ(fixed.unsafe_offered, c.unsafe_offered);
    for (const Fix& fix : fixed.applied) EXPECT_EQ(fix.safety, FixSafety::Safe);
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
