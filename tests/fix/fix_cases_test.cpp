// Before and after, per fixable rule, through the engine: each fix as the
// rule's table describes it, and the shapes where it is withheld (the text
// stays as it was). Every result is fixed again to show that a second run
// changes nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "fix/fix_support.h"
#include "fixes/fix_snapshot.h"
#include "fixes/generators.h"
#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// The rows that swap the sides of an assert use this path, and the rows for the other rules use
// SOURCE_PATH. The path decides what happens to an assert: with --unsafe, `assert x == (yield)`
// under this path stays an assert with its sides exchanged, while `assert n != 0` under
// SOURCE_PATH becomes an `if` with a raise. A row with the wrong path therefore tests another rule
// than its heading says.
constexpr const char* TEST_PATH = "tests/test_module.py";
constexpr const char* SOURCE_PATH = "src/module.py";

// The rows are filled in by position, so the order of these members is part of the table's format.
// A new member belongs at the end with a default value, as `target` has; put anywhere else, it
// would shift the values of the existing rows.
struct FixCase {
  // Shown with a failed check to tell which row it came from. Names need not be unique: "move
  // needs --unsafe" and "star import withheld" each stand in the table twice, under different
  // rules, so compare the text of the failure as well.
  const char* name;
  const char* path;
  // True lets the run apply unsafe fixes beside the safe ones. Where the same text stands in two
  // rows, once with false and once with true, the pair shows that the fix exists and is held back
  // only for its safety: `total: float = f()` at module level stays with false and loses its
  // annotation with true.
  bool unsafe;
  // A whole Python module, not a fragment. It has to parse unless a syntax error is the subject of
  // the row, because a file whose tree has an error gets no fix at all: a row meant to show that a
  // fix is withheld would then pass for the wrong reason.
  std::string before;
  std::string after;                                   // equal to `before` when the fix is withheld
  // Only the rows about return annotations set it. With 3.10 an annotation `str` becomes `str |
  // None`; with 3.9, or with nothing given, it becomes `Optional[str]`, unless the module has
  // `from __future__ import annotations`, whose annotations are not evaluated when the def runs.
  // Rows without an annotation to rewrite give the same result for any target.
  std::optional<PythonVersion> target = std::nullopt;  // none known when not given
};

// Rows append an assignment such as `total: float = f()`, whose annotation repeats the return type
// declared here. The function must stay in the same text, since fix_snippet is handed nothing but
// that text and the run's settings. The two blank lines at the end separate f from whatever a row
// adds.
const std::string CALLEE = "def f() -> float:\n    return 1.0\n\n\n";
// The first version in which `X | None` can be evaluated as an annotation, so it is the lowest
// target for which the union is written without a __future__ import.
constexpr PythonVersion PY310{3, 10};
// CALLEE, MODEL, ROWS and CASES are built at run time, in the order in which they are defined in
// this file. ROWS copies MODEL, and the table copies all three, so each must stay above its first
// use; a string read before its turn would not yet hold its text.
const std::string MODEL = "from PySide6.QtCore import QAbstractListModel\n\n";
// Ends with the class line, so a row only adds the methods, indented by four spaces. Rows that
// need something directly before the class, such as a decorator or an enclosing function, start
// from MODEL and write the class line themselves, and those with other bases write the import too.
const std::string ROWS = MODEL + "class Rows(QAbstractListModel):\n";

// Three tests walk this table: BeforeAndAfter compares the texts, ModelFixesEndTheFinding looks at
// rows where a TOL-014 fix was applied, and MoveOffersExactlyWhenItMakesAFix takes `before` alone.
// A new row has to hold in all of them. The whole engine runs on each row, not only the rule named
// in the heading, so a row must not contain something that another rule would also fix, unless
// `after` shows that too. A row whose two texts are equal claims that no rule changes anything in
// it.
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
    // The swap evaluates the right operand first: safe only when that
    // cannot change what the assertion sees.
    {"names beside a plain name swapped", TEST_PATH, false,
     "def test_a():\n    assert x == [a, (b, -1), {'k': c}, {2}, \"s\" 'z', None]\n",
     "def test_a():\n    assert [a, (b, -1), {'k': c}, {2}, \"s\" 'z', None] == x\n"},
    {"call on the right needs --unsafe", TEST_PATH, false,
     "def test_a():\n    assert first() == [mark()]\n",
     "def test_a():\n    assert first() == [mark()]\n"},
    {"call on the right with --unsafe", TEST_PATH, true,
     "def test_a():\n    assert first() == [mark()]\n",
     "def test_a():\n    assert [mark()] == first()\n"},
    {"name after a call on the left needs --unsafe", TEST_PATH, false,
     "def test_a():\n    assert first() == [count]\n",
     "def test_a():\n    assert first() == [count]\n"},
    {"attribute, f-string, walrus, division, name as key need --unsafe", TEST_PATH, false,
     "def test_a():\n    assert x == [a.b]\n    assert x == f'{a}'\n"
     "    assert x == [(y := 2)]\n    assert x == (1 / 0)\n    assert x == {a: 1}\n",
     "def test_a():\n    assert x == [a.b]\n    assert x == f'{a}'\n"
     "    assert x == [(y := 2)]\n    assert x == (1 / 0)\n    assert x == {a: 1}\n"},
    {"await and yield with --unsafe", TEST_PATH, true,
     "async def test_a():\n    assert x == (await g())\n\ndef test_b():\n"
     "    assert x == (yield)\n",
     "async def test_a():\n    assert (await g()) == x\n\ndef test_b():\n"
     "    assert (yield) == x\n"},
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
    {"defaults, stars and annotations converted too", SOURCE_PATH, false,
     "def f(name, count=3, *args, sep: str = ',', **kwargs):\n"
     "    \"\"\"Use *name*, *count*, *args*, *sep* and *kwargs*.\"\"\"\n",
     "def f(name, count=3, *args, sep: str = ',', **kwargs):\n"
     "    \"\"\"Use `name`, `count`, `args`, `sep` and `kwargs`.\"\"\"\n"},
    {"names as the rule reads them", SOURCE_PATH, false,
     "def f(count=3, *args, **kwargs):\n    '''Pass **args*, ***kwargs* and *count=3*.'''\n",
     "def f(count=3, *args, **kwargs):\n    '''Pass `*args`, `**kwargs` and `count=3`.'''\n"},
    {"a reported name in bold withholds the others", SOURCE_PATH, false,
     "def f(name, width):\n    '''Use *name* and **width**.'''\n",
     "def f(name, width):\n    '''Use *name* and **width**.'''\n"},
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
    // Two duplicates in one block each bind the name again for the other:
    // neither is deleted (deleting both would also empty the block).
    {"duplicates in one block withheld: a function", SOURCE_PATH, false,
     "import os\n\ndef f():\n    import os\n    import os\n",
     "import os\n\ndef f():\n    import os\n    import os\n"},
    {"duplicates in one block withheld: a try", SOURCE_PATH, false,
     "import os\n\ntry:\n    import os\n    import os\nexcept E:\n    pass\n",
     "import os\n\ntry:\n    import os\n    import os\nexcept E:\n    pass\n"},
    {"duplicates in one block withheld: a with, a comment left", SOURCE_PATH, false,
     "import os\n\ndef f():\n    with a:\n        import os\n        # c\n        import os\n",
     "import os\n\ndef f():\n    with a:\n        import os\n        # c\n        import os\n"},
    {"duplicates in one block withheld: a while", SOURCE_PATH, false,
     "import os\n\ndef f():\n    while a:\n        import os\n        import os\n    return 1\n",
     "import os\n\ndef f():\n    while a:\n        import os\n        import os\n    return 1\n"},
    {"duplicates in one block withheld: a module-level if", SOURCE_PATH, false,
     "import os\n\nif x:\n    import os\n    import os\n",
     "import os\n\nif x:\n    import os\n    import os\n"},
    {"class body withheld", SOURCE_PATH, false, "import os\n\nclass A:\n    import os\n    x = 1\n",
     "import os\n\nclass A:\n    import os\n    x = 1\n"},
    {"module import after it withheld", SOURCE_PATH, false,
     "def f():\n    import os\n    return os\n\nimport os\n",
     "def f():\n    import os\n    return os\n\nimport os\n"},
    {"name bound again in the function withheld", SOURCE_PATH, false,
     "import json\n\ndef f():\n    import json\n    text = json.dumps(1)\n    json = None\n"
     "    return text\n",
     "import json\n\ndef f():\n    import json\n    text = json.dumps(1)\n    json = None\n"
     "    return text\n"},
    {"name deleted at module level withheld", SOURCE_PATH, false,
     "import re\n\ndef f():\n    import re\n    return re.escape('a')\n\ndel re\n",
     "import re\n\ndef f():\n    import re\n    return re.escape('a')\n\ndel re\n"},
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
     "def find(k) -> str | None:\n    if k:\n        return k\n    return None\n", PY310},
    {"two returns, one annotation edit", SOURCE_PATH, true,
     "def find(k) -> str:\n    if k:\n        return ''\n    return ''\n",
     "def find(k) -> str | None:\n    if k:\n        return None\n    return None\n", PY310},
    // Below 3.10, or with no target known, `X | None` fails when the def
    // runs: `Optional[X]`, through the module's typing import or a new one.
    {"no target: Optional imported below docstring and __future__", SOURCE_PATH, true,
     "\"\"\"Doc.\"\"\"\nfrom __future__ import division\n# About os.\nimport os\n\n"
     "def find(k) -> str:\n    return ''\n\ndef name(k) -> str:\n    return ''\n",
     "\"\"\"Doc.\"\"\"\nfrom __future__ import division\n# About os.\n"
     "from typing import Optional\nimport os\n\ndef find(k) -> Optional[str]:\n    return None\n"
     "\ndef name(k) -> Optional[str]:\n    return None\n"},
    {"3.9: Optional imported, CRLF kept", SOURCE_PATH, true,
     "class A:\r\n    def find(self) -> dict[str, int]:\r\n        return ''\r\n",
     "from typing import Optional\r\nclass A:\r\n"
     "    def find(self) -> Optional[dict[str, int]]:\r\n        return None\r\n",
     PythonVersion{3, 9}},
    {"3.9 with the module's from typing import Optional", SOURCE_PATH, true,
     "from typing import List, Optional\n\ndef find(k) -> str:\n    return ''\n",
     "from typing import List, Optional\n\ndef find(k) -> Optional[str]:\n    return None\n",
     PythonVersion{3, 9}},
    {"3.9 with the module's import typing", SOURCE_PATH, true,
     "import typing\n\ndef find(k) -> str:\n    return ''\n",
     "import typing\n\ndef find(k) -> typing.Optional[str]:\n    return None\n",
     PythonVersion{3, 9}},
    {"3.9 with __future__ annotations: the union", SOURCE_PATH, true,
     "from __future__ import annotations\n\ndef find(k) -> str:\n    return ''\n",
     "from __future__ import annotations\n\ndef find(k) -> str | None:\n    return None\n",
     PythonVersion{3, 9}},
    // The import after a call stays where it is, so below the def.
    {"Optional imported below the def withheld", SOURCE_PATH, true,
     "def find(k) -> str:\n    return ''\n\nprint(1)\nfrom typing import Optional\n",
     "def find(k) -> str:\n    return ''\n\nprint(1)\nfrom typing import Optional\n"},
    {"Optional bound otherwise withheld", SOURCE_PATH, true,
     "from maybe import Optional\n\ndef find(k) -> str:\n    return ''\n",
     "from maybe import Optional\n\ndef find(k) -> str:\n    return ''\n"},
    {"Optional as a class attribute withheld", SOURCE_PATH, true,
     "class A:\n    Optional = 1\n    def find(self) -> str:\n        return ''\n",
     "class A:\n    Optional = 1\n    def find(self) -> str:\n        return ''\n"},
    {"star import withheld", SOURCE_PATH, true,
     "from typing import *\n\ndef find(k) -> str:\n    return ''\n",
     "from typing import *\n\ndef find(k) -> str:\n    return ''\n"},
    {"no annotation needs no target", SOURCE_PATH, true, "def find(k):\n    return ''\n",
     "def find(k):\n    return None\n"},
    {"string annotation withheld", SOURCE_PATH, true, "def find(k) -> 'str':\n    return ''\n",
     "def find(k) -> 'str':\n    return ''\n"},
    // TOL-010
    {"assert becomes raise", SOURCE_PATH, true,
     "def f(x):\n    assert x > 0, 'positive'\n    return x\n",
     "def f(x):\n    if not x > 0:\n        raise AssertionError('positive')\n    return x\n"},
    {"or condition parenthesised, tabs", SOURCE_PATH, true,
     "def f(a, b):\n\tassert a or b\n\treturn a\n",
     "def f(a, b):\n\tif not (a or b):\n\t\traise AssertionError\n\treturn a\n"},
    {"false constant becomes a bare raise", SOURCE_PATH, true,
     "def f(x):\n    assert False, 'never'\n    assert None\n    assert 0\n    assert ''\n"
     "    assert ()\n",
     "def f(x):\n    raise AssertionError('never')\n    raise AssertionError\n"
     "    raise AssertionError\n    raise AssertionError\n    raise AssertionError\n"},
    {"not dropped, is and in inverted", SOURCE_PATH, true,
     "def f(d, k):\n    assert not media_ok(d), 'ok'\n    assert d._name is not None\n"
     "    assert k in (1, -1)\n    assert k is d\n    assert k  not  in d\n",
     "def f(d, k):\n    if media_ok(d):\n        raise AssertionError('ok')\n"
     "    if d._name is None:\n        raise AssertionError\n"
     "    if k not in (1, -1):\n        raise AssertionError\n"
     "    if k is not d:\n        raise AssertionError\n"
     "    if k in d:\n        raise AssertionError\n"},
    // `not a != b` is `a == b` only where __ne__ inverts __eq__, and
    // `not a < b` is `a >= b` only for a total order (not for NaN).
    {"equality, orderings and chains keep not", SOURCE_PATH, true,
     "def f(n, m):\n    assert n != 0\n    assert n < m\n    assert 0 < n is not None\n",
     "def f(n, m):\n    if not n != 0:\n        raise AssertionError\n"
     "    if not n < m:\n        raise AssertionError\n"
     "    if not 0 < n is not None:\n        raise AssertionError\n"},
    {"CRLF lines written with CRLF, also on a last line without one", SOURCE_PATH, true,
     "def f(x):\r\n    assert x, 'm'\r\n    assert x is None",
     "def f(x):\r\n    if not x:\r\n        raise AssertionError('m')\r\n"
     "    if x is not None:\r\n        raise AssertionError"},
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
     "    from email import message as c\r\n    return json, c\r\n",
     "\"\"\"Doc.\"\"\"\r\nimport os\r\nimport json\r\nfrom email import message as c\r\n\r\nX = "
     "1\r\n"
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
     "import os\n\ndef f():\n    from string import b\n    return b\n\ndef g():\n"
     "    from string import a\n    return a\n",
     "import os\nfrom string import a, b\n\ndef f():\n    return b\n\ndef g():\n    return a\n"},
    {"one name moved from two functions imported once", SOURCE_PATH, true,
     "import os\n\ndef f():\n    from string import b\n    return b\n\ndef g():\n"
     "    from string import b\n    return b\n",
     "import os\nfrom string import b\n\ndef f():\n    return b\n\ndef g():\n    return b\n"},
    {"a module that may be missing at import time stays", SOURCE_PATH, true,
     "import os\n\ndef f():\n    import msvcrt\n    return msvcrt\n\ndef g():\n"
     "    from plugin import b\n    return b\n\ndef h():\n    import ctypes\n    return ctypes\n",
     "import os\n\ndef f():\n    import msvcrt\n    return msvcrt\n\ndef g():\n"
     "    from plugin import b\n    return b\n\ndef h():\n    import ctypes\n    return ctypes\n"},
    {"a bracketed import of the module is not joined, the move withheld", SOURCE_PATH, true,
     "from m import (a,\n    c)\n\ndef f():\n    from m import b\n    return b\n",
     "from m import (a,\n    c)\n\ndef f():\n    from m import b\n    return b\n"},
    {"several modules in one import, one also imported elsewhere, withheld", SOURCE_PATH, true,
     "import os\n\ndef f():\n    import decimal\n    return decimal\n\ndef g():\n"
     "    import decimal, struct\n    return decimal, struct\n",
     "import os\nimport decimal\n\ndef f():\n    return decimal\n\ndef g():\n"
     "    import decimal, struct\n    return decimal, struct\n"},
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
    // Code run at import time in between may reach what the statement reads.
    {"a call of a function that fills what it reads withheld", SOURCE_PATH, true,
     "MACROS = {}\n\n\ndef _init():\n    MACROS[\"nl\"] = \"\\n\"\n\n\n_init()\nNL = "
     "MACROS[\"nl\"]\n",
     "MACROS = {}\n\n\ndef _init():\n    MACROS[\"nl\"] = \"\\n\"\n\n\n_init()\nNL = "
     "MACROS[\"nl\"]\n"},
    {"a call that makes names through globals() withholds every move", SOURCE_PATH, true,
     "def _makecodes(names):\n    globals().update(dict.fromkeys(names, 1))\n\n\n"
     "_makecodes(['A'])\nOP = {A: 2}\nX = 3\n",
     "def _makecodes(names):\n    globals().update(dict.fromkeys(names, 1))\n\n\n"
     "_makecodes(['A'])\nOP = {A: 2}\nX = 3\n"},
    {"sys.modules in a function withholds every move", SOURCE_PATH, true,
     "import sys\n\n\ndef f():\n    return sys.modules[__name__]\n\n\nX = 1\n",
     "import sys\n\n\ndef f():\n    return sys.modules[__name__]\n\n\nX = 1\n"},
    {"a method call, a foreign decorator or base may reach any name", SOURCE_PATH, true,
     "import reg\n\nT = [1]\n\n\nclass A(reg.Base):\n    pass\n\n\n@reg.hook\ndef g():\n"
     "    pass\n\n\nreg.run()\nY = T\n",
     "import reg\n\nT = [1]\n\n\nclass A(reg.Base):\n    pass\n\n\n@reg.hook\ndef g():\n"
     "    pass\n\n\nreg.run()\nY = T\n"},
    {"an object a function changes through another name withheld", SOURCE_PATH, true,
     "T = []\nU = T\n\n\ndef f():\n    T.append(1)\n\n\nf()\nY = U\n",
     "T = []\nU = T\n\n\ndef f():\n    T.append(1)\n\n\nf()\nY = U\n"},
    {"a literal no function touches moves across a call of the module", SOURCE_PATH, true,
     "A = 1\n\n\ndef f():\n    return 2\n\n\nf()\n\nB = A\n",
     "A = 1\n\nB = A\n\n\ndef f():\n    return 2\n\n\nf()\n"},
    {"a statement and the call that fills it stay together", SOURCE_PATH, true,
     "def f():\n    pass\n\n\nm = {}\nm.update(a=1)\n",
     "def f():\n    pass\n\n\nm = {}\nm.update(a=1)\n"},
    {"a paragraph is not split", SOURCE_PATH, true, "def f():\n    pass\n\n\nX = 1\nprint('x')\n",
     "def f():\n    pass\n\n\nX = 1\nprint('x')\n"},
    {"a loop on the lines below that fills it keeps it", SOURCE_PATH, true,
     "def f():\n    pass\n\n\nD = [-1]\nn = 0\nfor i in range(3):\n    D.append(n)\n",
     "def f():\n    pass\n\n\nD = [-1]\nn = 0\nfor i in range(3):\n    D.append(n)\n"},
    {"a statement glued to the def below leaves the gap above", SOURCE_PATH, true,
     "import os\n\n\ndef f():\n    pass\n\n\nX = 1\ndef g():\n    pass\n",
     "import os\n\n\nX = 1\n\n\ndef f():\n    pass\n\n\ndef g():\n    pass\n"},
    // The layout a person would write.
    {"a section comment above the first def stays with it", SOURCE_PATH, true,
     "import os\n\n# Helpers\n\ndef f():\n    pass\n\n\nX = 1\n",
     "import os\n\n\nX = 1\n\n# Helpers\n\ndef f():\n    pass\n"},
    {"the file's opening comment stays first, a section comment with the def", SOURCE_PATH, true,
     "# License\n\n# Helpers\n\ndef f():\n    pass\n\n\nX = 1\n",
     "# License\n\n\nX = 1\n\n# Helpers\n\ndef f():\n    pass\n"},
    {"a run between defs leaves one gap", SOURCE_PATH, true,
     "import os\n\n\ndef a():\n    pass\n\n\nX = 1\nY = 2\n\n\ndef b():\n    pass\n",
     "import os\n\n\nX = 1\nY = 2\n\n\ndef a():\n    pass\n\n\ndef b():\n    pass\n"},
    {"section comments stay, no blank line at the end", SOURCE_PATH, true,
     "import os\n\n\ndef f():\n    pass\n\n# Table\n\nT = (1,)\n\n# Map\n\nM = {}\n",
     "import os\n\nT = (1,)\n\nM = {}\n\n\ndef f():\n    pass\n\n# Table\n\n# Map\n"},
    {"no gap longer than two blank lines", SOURCE_PATH, true,
     "import os\n\n\ndef f():\n    pass\n\n\n\n\nX = 1\n",
     "import os\n\n\nX = 1\n\n\ndef f():\n    pass\n"},
    // Line endings as the file's.
    {"a CRLF last line without a line ending", SOURCE_PATH, true,
     "import os\r\n\r\n\r\ndef f():\r\n    pass\r\n\r\n\r\nX = 1",
     "import os\r\n\r\n\r\nX = 1\r\n\r\n\r\ndef f():\r\n    pass\r\n"},
    {"a CRLF last line without a line ending to the file's start", SOURCE_PATH, true,
     "def f():\r\n    pass\r\n\r\n\r\nX = 1", "X = 1\r\n\r\n\r\ndef f():\r\n    pass\r\n"},
    // TOL-014
    {"model subclass takes and passes a parent", SOURCE_PATH, true,
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(QAbstractListModel):\n"
     "    def __init__(self, rows):\n        super().__init__()\n        self.rows = rows\n",
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(QAbstractListModel):\n"
     "    def __init__(self, rows, parent=None):\n        super().__init__(parent)\n"
     "        self.rows = rows\n"},
    // The new parameter stands before `*`, `*args` and `**kwargs`, never
    // keyword-only; only a parameter named exactly `parent` counts as one.
    {"parent goes before **kwargs", SOURCE_PATH, true,
     ROWS + "    def __init__(self, **kw):\n        super().__init__()\n",
     ROWS + "    def __init__(self, parent=None, **kw):\n        super().__init__(parent)\n"},
    {"parent goes before *args", SOURCE_PATH, true,
     ROWS + "    def __init__(self, rows, *args, **kw):\n        super().__init__()\n",
     ROWS + "    def __init__(self, rows, parent=None, *args, **kw):\n"
            "        super().__init__(parent)\n"},
    {"parent goes before a bare *", SOURCE_PATH, true,
     ROWS + "    def __init__(self, rows, /, *, flat=False):\n        super().__init__()\n",
     ROWS + "    def __init__(self, rows, /, parent=None, *, flat=False):\n"
            "        super().__init__(parent)\n"},
    {"parent_window is not parent", SOURCE_PATH, true,
     ROWS + "    def __init__(self, parent_window):\n        super().__init__()\n",
     ROWS + "    def __init__(self, parent_window, parent=None):\n"
            "        super().__init__(parent)\n"},
    {"a keyword-only parent is passed on", SOURCE_PATH, true,
     ROWS + "    def __init__(self, *, parent: QObject = None):\n        super().__init__()\n",
     ROWS + "    def __init__(self, *, parent: QObject = None):\n"
            "        super().__init__(parent)\n"},
    {"a parent the method reads already withheld", SOURCE_PATH, true,
     ROWS + "    def __init__(self):\n        super().__init__()\n        self.owner = parent\n",
     ROWS + "    def __init__(self):\n        super().__init__()\n        self.owner = parent\n"},
    {"a splat named parent withheld", SOURCE_PATH, true,
     ROWS + "    def __init__(self, *parent):\n        super().__init__()\n",
     ROWS + "    def __init__(self, *parent):\n        super().__init__()\n"},
    {"super of the own class without arguments takes a parent", SOURCE_PATH, true,
     ROWS + "    def __init__(self):\n        super(Rows, self).__init__()\n",
     ROWS + "    def __init__(self, parent=None):\n        super().__init__(parent)\n"},
    {"first base without arguments takes a parent", SOURCE_PATH, true,
     ROWS + "    def __init__(self):\n        QAbstractListModel.__init__(self)\n",
     ROWS + "    def __init__(self, parent=None):\n        super().__init__(parent)\n"},
    {"two base initializer calls withheld", SOURCE_PATH, true,
     ROWS + "    def __init__(self, a):\n        if a:\n            super().__init__()\n"
            "        else:\n            QAbstractListModel.__init__(self)\n",
     ROWS + "    def __init__(self, a):\n        if a:\n            super().__init__()\n"
            "        else:\n            QAbstractListModel.__init__(self)\n"},
    {"model constructor call withheld", SOURCE_PATH, true,
     "from PySide6.QtGui import QStandardItemModel\n\nmodel = QStandardItemModel()\n",
     "from PySide6.QtGui import QStandardItemModel\n\nmodel = QStandardItemModel()\n"},
    // A file whose tree has an error or missing node gets no fix at all.
    {"syntax error elsewhere withholds a swap", TEST_PATH, false,
     "def test_a():\n    assert result == 3\n\ndef g(:\n    pass\n",
     "def test_a():\n    assert result == 3\n\ndef g(:\n    pass\n"},
    {"syntax error withholds unsafe fixes", SOURCE_PATH, true,
     "import os\n\ndef f(:\n    import os\n    assert x == 1\n",
     "import os\n\ndef f(:\n    import os\n    assert x == 1\n"},
    {"missing node withholds a swap", TEST_PATH, false,
     "def test_a():\n    assert result == 3\n    print(a\n",
     "def test_a():\n    assert result == 3\n    print(a\n"},
    // TOL-014 qt-model-super-call
    {"super of the own class forwarding parent", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent=None):\n        super(Rows, self).__init__(parent)\n",
     ROWS + "    def __init__(self, parent=None):\n        super().__init__(parent)\n"},
    {"keyword parent, typed self, other arguments after it", SOURCE_PATH, false,
     ROWS + "    def __init__(me: 'Rows', parent, rows):\n"
            "        super( Rows , me ).__init__(parent=parent, rows=rows)\n",
     ROWS + "    def __init__(me: 'Rows', parent, rows):\n"
            "        super().__init__(parent=parent, rows=rows)\n"},
    {"parent not first withheld", SOURCE_PATH, false,
     ROWS + "    def __init__(self, rows, parent):\n        super(Rows, self).__init__(rows, "
            "parent)\n",
     ROWS + "    def __init__(self, rows, parent):\n"
            "        super(Rows, self).__init__(rows, parent)\n"},
    {"class name bound again withheld", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n\n"
            "Rows = wrap(Rows)\n",
     ROWS + "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n\n"
            "Rows = wrap(Rows)\n"},
    {"decorated class withheld", SOURCE_PATH, false,
     MODEL + "@register\nclass Rows(QAbstractListModel):\n"
             "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n",
     MODEL + "@register\nclass Rows(QAbstractListModel):\n"
             "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n"},
    {"another class named withheld", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent):\n"
            "        super(QAbstractListModel, self).__init__(parent)\n",
     ROWS + "    def __init__(self, parent):\n"
            "        super(QAbstractListModel, self).__init__(parent)\n"},
    {"super bound in the module withheld", SOURCE_PATH, false,
     "from compat import super\n" + ROWS +
         "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n",
     "from compat import super\n" + ROWS +
         "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n"},
    {"star import withheld", SOURCE_PATH, false,
     "from compat import *\n" + ROWS +
         "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n",
     "from compat import *\n" + ROWS +
         "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n"},
    {"__class__ in the class withheld", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n"
            "        self.kind = __class__\n",
     ROWS + "    def __init__(self, parent):\n        super(Rows, self).__init__(parent)\n"
            "        self.kind = __class__\n"},
    {"self bound again withheld", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent, other):\n        self = other\n"
            "        super(Rows, self).__init__(parent)\n",
     ROWS + "    def __init__(self, parent, other):\n        self = other\n"
            "        super(Rows, self).__init__(parent)\n"},
    {"call in a comprehension withheld", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent):\n"
            "        [super(Rows, self).__init__(parent) for _ in 'a']\n",
     ROWS + "    def __init__(self, parent):\n"
            "        [super(Rows, self).__init__(parent) for _ in 'a']\n"},
    {"class in a function withheld", SOURCE_PATH, false,
     MODEL + "def make():\n    class Rows(QAbstractListModel):\n"
             "        def __init__(self, parent):\n"
             "            super(Rows, self).__init__(parent)\n",
     MODEL + "def make():\n    class Rows(QAbstractListModel):\n"
             "        def __init__(self, parent):\n"
             "            super(Rows, self).__init__(parent)\n"},
    // TOL-014 qt-model-base-init
    {"first base forwarding parent, an attribute __class__ aside", SOURCE_PATH, true,
     ROWS + "    def __init__(self, parent=None):\n"
            "        QAbstractListModel.__init__(self, parent)\n"
            "        self.kind = parent.__class__\n",
     ROWS + "    def __init__(self, parent=None):\n        super().__init__(parent)\n"
            "        self.kind = parent.__class__\n"},
    {"first base forwarding parent", SOURCE_PATH, true,
     ROWS + "    def __init__(self, parent=None):\n"
            "        QAbstractListModel.__init__(self, parent)\n",
     ROWS + "    def __init__(self, parent=None):\n        super().__init__(parent)\n"},
    {"first base needs --unsafe", SOURCE_PATH, false,
     ROWS + "    def __init__(self, parent=None):\n"
            "        QAbstractListModel.__init__(self, parent)\n",
     ROWS + "    def __init__(self, parent=None):\n"
            "        QAbstractListModel.__init__(self, parent)\n"},
    {"dotted first base of two, keyword parent", SOURCE_PATH, true,
     "from PySide6 import QtCore\n\nclass Rows(QtCore.QAbstractListModel, Mixin):\n"
     "    def __init__(self, parent=None):\n"
     "        QtCore.QAbstractListModel.__init__(self,\n            parent=parent)\n",
     "from PySide6 import QtCore\n\nclass Rows(QtCore.QAbstractListModel, Mixin):\n"
     "    def __init__(self, parent=None):\n        super().__init__(parent=parent)\n"},
    {"second base withheld", SOURCE_PATH, true,
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(Mixin, QAbstractListModel):\n"
     "    def __init__(self, parent=None):\n"
     "        QAbstractListModel.__init__(self, parent)\n",
     "from PySide6.QtCore import QAbstractListModel\n\nclass Rows(Mixin, QAbstractListModel):\n"
     "    def __init__(self, parent=None):\n"
     "        QAbstractListModel.__init__(self, parent)\n"},
    {"comment before the parent withheld", SOURCE_PATH, true,
     ROWS + "    def __init__(self, parent=None):\n"
            "        QAbstractListModel.__init__(self,  # the model\n            parent)\n",
     ROWS + "    def __init__(self, parent=None):\n"
            "        QAbstractListModel.__init__(self,  # the model\n            parent)\n"},
    // scripts/new-fix adds cases above this line.
};

// Runs each row twice with the same settings and checks three things: the text, whether a fix was
// reported, and that the result is stable. The checks are expectations, not assertions, so a
// failing row does not stop the loop and one run lists every row that is wrong.
TEST(FixCases, BeforeAndAfter) {
  for (const FixCase& c : CASES) {
    SCOPED_TRACE(c.name);
    // Shared by both runs, so that the second differs from the first in its text only. Without the
    // target, for example, the second run of a 3.10 row would work under other rules than the
    // first, and a difference would say nothing about stability.
    const FixRun run{c.path, c.unsafe, c.target};
    // For the row "swap", `assert result == 3` comes back as `assert 3 == result` with one fix
    // listed. Several fixes can be applied in one call: "nested imports move to the top block"
    // takes two imports out of f and puts both below `import os`, and `after` describes the text
    // when all of that is done.
    const FileFixes fixed = fix_snippet(c.before, run);
    // Compares byte for byte, so line endings, tabs and blanks count as much as the code. In "swap
    // twice, tabs and CRLF kept" the two blanks on each side of `==` and those at the end of the
    // line have to survive the exchange of the operands.
    EXPECT_EQ(fixed.text, c.after);
    // Ties the list of applied fixes to the text. In a withheld row the texts are equal, so the
    // list must be empty; in any other row it must not be. This catches a fix that is reported but
    // changes nothing, and a change for which no fix is reported, neither of which the comparison
    // above can show by itself.
    EXPECT_EQ(fixed.applied.empty(), c.before == c.after);
    // Compares with the first run's text and not with `after`, so a wrong first result does not
    // also count as an unstable one. A fix has to leave text that it does not want to change
    // again: `3 == result` must not be swapped back, and a statement moved above the first def
    // must not move a second time.
    EXPECT_EQ(fix_snippet(fixed.text, run).text, fixed.text) << "a second run changed it";
  }
}

// A TOL-014 fix, whichever spelling it rewrites, leaves the class as the
// rule wants it: no TOL-014 finding stays.
TEST(FixCases, ModelFixesEndTheFinding) {
  // Goes through the whole table and picks rows by what was applied, so new TOL-014 rows are
  // covered without being listed here. A row in which the model fix is withheld proves nothing in
  // this test and is passed over.
  for (const FixCase& c : CASES) {
    SCOPED_TRACE(c.name);
    // The row's target is left out, so a row that depends on it may come out differently here than
    // in BeforeAndAfter. That does no harm: the rows with a target have no Qt model class, and the
    // check below skips them.
    const FileFixes fixed = fix_snippet(c.before, {c.path, c.unsafe});
    // Asks for the rule and not for the kind of rewrite, so it accepts a parent parameter added to
    // `__init__`, `super(Rows, self)` shortened to `super()`, and a direct call of the first
    // base's initializer replaced by `super()`.
    const auto model_fix = [](const Fix& fix) { return fix.rule == Rule::QtModelParent; };
    // Also true for an empty list, so rows without any fix are skipped here. In those the finding
    // may well remain, because withholding the fix leaves the class as it was.
    if (std::none_of(fixed.applied.begin(), fixed.applied.end(), model_fix)) continue;
    // Findings of other rules may remain, so only the code is compared. The check matters most
    // where one fix has two things to put right: for `super(Rows, self).__init__()` in a method
    // without a parent, it has to add `parent=None` to the parameters and pass `parent` on, as
    // well as shorten the call. Doing only part of that must not pass as a repair.
    for (const Diagnostic& finding : fixed.remaining) EXPECT_NE(finding.code(), "TOL-014");
  }
}

// What a safe run counts for the statement move is what the move would offer.
TEST(FixCases, MoveOffersExactlyWhenItMakesAFix) {
  const Config config;
  // Rows of every rule take part, not only those under the TOL-008 heading. A row without a
  // finding about the module's order runs no check, while one written for another rule may have
  // such a finding and then adds a case.
  for (const FixCase& c : CASES) {
    SCOPED_TRACE(c.name);
    // Only the path is taken from the row. Its `unsafe` flag has no part in this test: the two
    // functions below are called directly, without the engine's choice between safe and unsafe
    // fixes, so a row with false is asked the same question as one with true.
    SnippetOptions options;
    options.path = c.path;
    // The findings have to come from the same text as the file beside them, because a finding
    // refers to its node by byte positions and would point at other code in a different text. The
    // snapshot is declared outside the inner loop, since each site is built from its text, its
    // tree and its memo and is used while the snapshot is still there.
    const Snapshot snapshot =
        snapshot_with_findings(SourceFile{c.path, c.before}, analyse_snippet(c.before, options));
    for (const Diagnostic& finding : snapshot.findings) {
      // Both functions below handle the statement move only, and a finding of another rule is not
      // a question for them.
      if (finding.rule != Rule::ModuleOrder) continue;
      // One site serves both calls, so they judge the same finding in the same tree under the same
      // configuration, and a different answer can only come from the functions themselves.
      const FixSite site{snapshot.file.text, root_node(*snapshot.tree), finding, config,
                         snapshot.memo};
      // The two must agree both ways. An offer without a fix would announce a repair that a run
      // with --unsafe does not make, and a fix without an offer would go uncounted. For `X = 1`
      // below a def that only reads X in its body both say yes; for `Y = f()` below `def f()` both
      // say no, because the assignment cannot pass the def that binds f.
      EXPECT_EQ(offers_module_order_move(site), fix_module_order_move(site).has_value());
    }
  }
}

// Thirty module constants after the first def all move in one run, in order.
TEST(FixCases, ManyModuleStatementsMoveInOrder) {
  // What stands below the def before the run. It is kept apart from `moved` so that the input and
  // the expected text are each put together from their own string.
  std::string tail;
  std::string moved;
  for (int i = 1; i <= 30; ++i) {
    const std::string line = "C" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    // Puts a blank line before every even number, which gives paragraphs of different shape: C1
    // alone, then C2 with C3, C4 with C5 and so on, and C30 alone at the end. The statements thus
    // have to move both as neighbours and across gaps, and each gap has to arrive where it was.
    tail += (i % 2 == 0 ? "\n" : "") + line;
    moved += (i % 2 == 0 ? "\n" : "") + line;
  }
  // Reads C1 in its body, which runs only when f is called. Nothing calls it, so the read does not
  // tie C1 to its place, and the constants may pass the def.
  const std::string def = "def f():\n    return C1\n";
  // The move is an unsafe fix, so without the flag this run would change nothing and only count
  // what it could do.
  const FixRun run{SOURCE_PATH, true};
  const FileFixes fixed = fix_snippet("import os\n\n\n" + def + "\n\n" + tail, run);
  // The def and the constants change places and the gaps keep their size: two blank lines after
  // the import, two between the last constant and the def, and none at the end of the file. The
  // constants come in ascending order, so later ones are not placed above those that moved before
  // them.
  EXPECT_EQ(fixed.text, "import os\n\n\n" + moved + "\n\n" + def);
  // No constant may be left with a finding that a second run would have to repair. It also shows
  // that the new layout raises no finding of another rule.
  EXPECT_TRUE(fixed.remaining.empty());
}

// Each call after the first def holds back the statements after it until
// it moved; they move along with it, so a long chain settles in one run.
TEST(FixCases, StatementsThatACallHeldBackMoveAlong) {
  // Twelve assignments, each with its own two blank lines above it. Each calls a method of an
  // imported module, and such a call may reach any name, so C2 cannot pass C1's call by itself. C1
  // has only the def above it and can go first; the rest can follow only if they move together
  // with it or after it.
  std::string tail;
  for (int i = 1; i <= 12; ++i) tail += "\n\nC" + std::to_string(i) + " = reg.make()\n";
  const std::string head = "import reg\n";
  // Carries its blank lines in front, as the assignments do. That makes the expected text a plain
  // exchange of `tail` and `def`, with each gap still above the statement it belonged to.
  const std::string def = "\n\ndef f():\n    pass\n";
  const FileFixes fixed = fix_snippet(head + def + tail, {SOURCE_PATH, true});
  // The order of the calls must stay as it was, C1 to C12, because each may have effects that the
  // next one sees. Only the def, whose body is not run here, ends up on the other side of them.
  EXPECT_EQ(fixed.text, head + tail + def);
  // All twelve have to settle in this one call. If each run moved only the statement that was free
  // at its start, C2 and those after it would still have findings here.
  EXPECT_TRUE(fixed.remaining.empty());
}

// A run without --unsafe applies only safe fixes and counts the remaining
// findings that an unsafe fix would repair, whichever generator offers it.
TEST(FixCases, SafeRunCountsTheUnsafeFixes) {
  // As in FixCase, the members are filled in by position. `path` comes last with a default, so a
  // case names it only when it needs the other one.
  struct CountCase {
    const char* name;
    std::string before;
    // The number of fixes made, which for this run can only be safe ones. Zero means that the text
    // stays as it was, not that the file has no findings.
    std::size_t applied;
    // Counts findings that a run with --unsafe could repair. A finding for which no generator has
    // a fix adds nothing, so this number can be smaller than the number of findings left.
    std::size_t unsafe_offered;
    const char* path = SOURCE_PATH;
  };
  // In the second case X calls f and cannot pass its def, so the finding has no fix and both
  // counts are 0. In the third, `total` also stands below a def that it calls, and only the
  // dropped annotation counts, which gives 1 and not 2. The last case has both kinds in one
  // function: the docstring's asterisks are replaced, and the quotes around `%s` are only counted,
  // since a changed log message is an unsafe fix.
  const CountCase cases[] = {
      {"a move", "def f():\n    return X\n\n\nX = 1\n", 0, 1},
      {"a move that would run the module's code", "def f():\n    return 1\n\n\nX = f()\n", 0, 0},
      {"a hint only the unsafe class drops", CALLEE + "total: float = f()\n", 0, 1},
      {"a swap that evaluates a call first", "def test_a():\n    assert f() == [g()]\n", 0, 1,
       TEST_PATH},
      {"a safe fix applied, an unsafe one counted",
       "def f(name):\n    \"\"\"Use *name*.\"\"\"\n    logger.info(\"opening %s\", name)\n", 1, 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the path alone, so the run has neither --unsafe nor a target version. The count is
    // taken from the same call that applies the safe fixes and needs no second run with the flag.
    const FileFixes fixed = fix_snippet(c.before, {c.path});
    // Checked apart from the count below, so that an unsafe fix cannot move from one number to the
    // other unnoticed: in the last case, applying both fixes would give 2 and 0 in place of 1 and
    // 1.
    EXPECT_EQ(fixed.applied.size(), c.applied);
    EXPECT_EQ(fixed.unsafe_offered, c.unsafe_offered);
    // The size alone would not tell a safe fix from an unsafe one applied in its place. For the
    // cases with no fix applied the loop has nothing to check.
    for (const Fix& fix : fixed.applied) EXPECT_EQ(fix.safety, FixSafety::Safe);
  }
}

// The editor shows only the title, so an unsafe fix's title names the values
// whose behaviour it changes: for the None test, Qt values that are valid but
// false.
TEST(FixCases, TruthinessTitleNamesFalsyQtValues) {
  // The annotation is what gives the title a Qt type to name. The flag is needed because `if p:`
  // also skips the body for a point that is there but false, where `if p is not None:` would have
  // run it.
  const FileFixes fixed = fix_snippet(
      "def f(p: QPoint | None):\n    if p is not None:\n        return p\n", {SOURCE_PATH, true});
  // An assertion, so that the test ends here when there is no fix; the next statement reads the
  // first element, which an empty list does not have.
  ASSERT_EQ(fixed.applied.size(), 1u);
  // Looks for the value anywhere in the title and leaves the rest of its wording free. `find`
  // gives npos when the text is missing, and the whole title is printed in that case.
  EXPECT_NE(fixed.applied[0].title.find("QPoint(0, 0)"), std::string::npos)
      << fixed.applied[0].title;
}

// Needs one finding that gets fixed and one that stays, both of the same rule. The second assert
// has an operand that goes on to another line, for which the swap is withheld, so it is still
// reported after the run.
TEST(FixCases, RemainingFindingsAreThoseOfTheFixedText) {
  const FileFixes fixed =
      fix_snippet("def test_a():\n    assert r == 3\n    assert f(a,\nb) == 1\n", {TEST_PATH});
  // Both sizes are assertions because the checks below read the first remaining finding. One fix
  // and one finding also mean that the first assert is not reported again in its swapped form.
  ASSERT_EQ(fixed.applied.size(), 1u);
  ASSERT_EQ(fixed.remaining.size(), 1u);
  EXPECT_EQ(fixed.remaining[0].line, 3u);
  // The fix that was applied belongs to this rule too, so the code alone could not tell which of
  // the two asserts is left; the line above does that.
  EXPECT_EQ(fixed.remaining[0].code(), "TOL-006");
}

}  // namespace
}  // namespace tolvar::testing
