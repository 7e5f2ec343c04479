// TOL-003's fixes take a nested import out of its function: the safe one
// deletes it where module level already imports the same, the unsafe one
// moves it to the module's imports. Either is right only when the names it
// bound then mean the module's import everywhere the function uses them: a
// name bound anywhere in a function is its local throughout, so a second
// binding in the function (or in one around it), or a module that binds the
// name again, would leave the function with another object, or none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fix/fix_support.h"

namespace tolvar::testing {
namespace {

// A function that imports os again and uses it, with `line` after the use.
std::string deletion_in(const std::string& line) {
  return "import os\n\n\ndef f(x):\n    import os\n    y = os.sep\n" + line + "    return y\n";
}

// The text with the nested import deleted.
std::string deleted(std::string text) {
  const std::string nested = "\n    import os\n";
  text.replace(text.find(nested), nested.size(), "\n");
  return text;
}

std::string fixed_safely(const std::string& text) { return fix_snippet(text).text; }

// Each line binds os in the function again.
TEST(NestedImportBindings, DeletionWithheldWhereTheFunctionBindsTheNameAgain) {
  const std::vector<std::string> lines = {
      "    os = None\n",
      "    os += 'a'\n",
      "    os: object = None\n",
      "    os: object\n",
      "    del os\n",
      "    del (x, os)\n",
      "    for os in x: pass\n",
      "    for x.a, [os, *x.b] in x: pass\n",
      "    with x as os: pass\n",
      "    with x as (y, os): pass\n",
      "    try:\n        pass\n    except OSError as os:\n        pass\n",
      "    try:\n        pass\n    except* OSError as os:\n        pass\n",
      "    import os.path\n",
      "    from a import os\n",
      "    from a import b as os\n",
      "    (os := None)\n",
      "    z = [(os := v) for v in x]\n",
      "    z = {v: w for v in x if (os := v) for w in x}\n",
      "    match x:\n        case os: pass\n",
      "    match x:\n        case [1, *os]: pass\n",
      "    match x:\n        case {'k': 1, **os}: pass\n",
      "    match x:\n        case [1] | [2] as os: pass\n",
      "    match x:\n        case a.B(c=[os]): pass\n",
      "    def os(): pass\n",
      "    async def os(): pass\n",
      "    @x\n    class os: pass\n",
      "    type os = int\n",
      "    def g(a=(os := 1)): pass\n",
      "    class C(x, y=(os := 1)): pass\n",
      "    z = lambda a=(os := 1): a\n",
      "    def g():\n        nonlocal os\n        os = 1\n",
      "    class C:\n        def g(self):\n            nonlocal os\n",
      "    global os\n",
  };
  for (const std::string& line : lines) {
    const std::string text = deletion_in(line);
    EXPECT_EQ(fixed_safely(text), text) << line;
  }
}

// Each line leaves os in the function the module's import.
TEST(NestedImportBindings, DeletionMadeWhereOnlyOtherScopesBindTheName) {
  const std::vector<std::string> lines = {
      "",
      "    def g():\n        return os.sep\n",
      "    def g(os=os):\n        os = 1\n        return os\n",
      "    z = lambda os: os\n",
      "    z = [os for os in x]\n",
      "    class C:\n        os = 1\n",
      "    def g():\n        global os\n        return os\n",
      "    os.sep = x.os = os\n",
      "    print(os, os=os)\n",
      "    match x:\n        case os.A: pass\n",
  };
  for (const std::string& line : lines) {
    const std::string text = deletion_in(line);
    EXPECT_EQ(fixed_safely(text), deleted(text)) << line;
  }
}

struct Module {
  const char* name;
  std::string text;
  bool fixed;  // the import deleted or moved
};

// What the rest of the module does to the name decides too.
TEST(NestedImportBindings, DeletionSeesTheModuleAndTheFunctionsAroundIt) {
  const std::string nested = "def f():\n    import os\n    return os.sep\n";
  const std::string method =
      "    class C:\n        def f(self):\n            import os\n"
      "            return os.sep\n";
  const Module modules[] = {
      {"module deletes it at its end", "import os\n\n" + nested + "\ndel os\n", false},
      {"module rebinds it later", "import os\n\n" + nested + "\nos = None\n", false},
      {"module loop binds it", "import os\n\n" + nested + "\nfor os in []: pass\n", false},
      {"module imports it twice", "import os\nimport os.path\n\n" + nested, false},
      {"a function binds it as global",
       "import os\n\n" + nested + "\ndef g():\n    global os\n    os = None\n", false},
      {"a class body binds it as global",
       "import os\n\n" + nested + "\nclass C:\n    global os\n    del os\n", false},
      {"a function around it binds it", "import os\n\ndef g():\n    os = 1\n" + method, false},
      {"a function around it takes it", "import os\n\ndef g(os):\n" + method, false},
      {"a star import", "import os\nfrom a import *\n\n" + nested, false},
      {"globals()", "import os\n\n" + nested + "\nglobals()['os'] = 1\n", false},
      {"setattr", "import os, sys\n\n" + nested + "\nsetattr(sys.modules[__name__], 'os', 1)\n",
       false},
      {"exec", "import os\n\n" + nested + "\nexec('del os')\n", false},
      {"__dict__", "import os, sys\n\n" + nested + "\nsys.modules[__name__].__dict__.clear()\n",
       false},
      {"a syntax error", "import os\n\n" + nested + "\nx = (\n", false},
      {"a module class body binds its own", "import os\n\n" + nested + "\nclass C:\n    os = 1\n",
       true},
      {"another function binds its own", "import os\n\n" + nested + "\ndef g():\n    os = 1\n",
       true},
      {"at module level under an if", "import os\n\nif x:\n    import os\n    y = os.sep\n", true},
      {"at module level, the name bound between",
       "import os\n\nos = None\nif x:\n    import os\n    y = os.sep\n", false},
      {"its function's type parameter", "import os\n\ndef f[os]():\n    import os\n    return os\n",
       false},
      {"a type parameter of a class around it", "import os\n\nclass C[os]:\n" + method.substr(13),
       false},
      {"f_globals", "import os, sys\n\n" + nested + "\nsys._getframe().f_globals['os'] = 1\n",
       false},
      {"a function around it binds nothing", "import os\n\ndef g(a):\n    b = a\n" + method, true},
  };
  for (const Module& m : modules) {
    SCOPED_TRACE(m.name);
    const std::string fixed = fixed_safely(m.text);
    EXPECT_EQ(fixed != m.text, m.fixed) << fixed;
  }
}

// The move takes the import to module level, so the same bindings decide it.
TEST(NestedImportBindings, MoveWithheldWhereTheNameIsBoundAgain) {
  const std::string head = "import os\n\n";
  const std::string nested = "def f(x):\n    import json\n    y = json.dumps(x)\n";
  const Module modules[] = {
      {"with target", head + nested + "    with x as json: pass\n", false},
      {"walrus", head + nested + "    (json := None)\n", false},
      {"match capture", head + nested + "    match x:\n        case json: pass\n", false},
      {"parameter", head + "def f(json):\n    import json\n    return json\n", false},
      {"a function binds it as global",
       head + nested + "\ndef g():\n    global json\n    json = None\n", false},
      {"a star import", head + "from a import *\n\n" + nested, false},
      {"a function around it binds it",
       head +
           "def g(json):\n    def f(x):\n        import json\n        return json\n    return f\n",
       false},
      {"a type parameter", head + "def f[json](x):\n    import json\n    return json\n", false},
      {"a nested function binds its own", head + nested + "    def g():\n        json = 1\n", true},
  };
  for (const Module& m : modules) {
    SCOPED_TRACE(m.name);
    const std::string fixed = fix_snippet(m.text, {"src/module.py", true}).text;
    EXPECT_EQ(fixed != m.text, m.fixed) << fixed;
  }
}

}  // namespace
}  // namespace tolvar::testing
