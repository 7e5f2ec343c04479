// tolvar-fix end to end: the real binary on a small tree, comparing exact
// standard output, standard error, exit status and the files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string NESTED = "import os\n\ndef f():\n    import os\n    return os.sep\n";
const std::string NESTED_FIXED = "import os\n\ndef f():\n    return os.sep\n";
const std::string TESTS = "def test_a():\r\n    assert r == 3\r\n    assert f(a,\r\nb) == 1\r\n";
const std::string TESTS_FIXED =
    "def test_a():\r\n    assert 3 == r\r\n    assert f(a,\r\nb) == 1\r\n";
const std::string REMAINING =
    "tests/test_b.py:3:5: TOL-006 - pytest equality has the actual value on the left "
    "[warning]\n  recommendation: Put the expected value on the left side of a pytest "
    "equality assertion.\n";

RunResult run_fix(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = dir.path();
  return run_program(TOLVAR_FIX_BINARY, args, options);
}

struct Tree {
  TempDir dir;
  Tree() {
    dir.write("a.py", NESTED);
    dir.write("tests/test_b.py", TESTS);
    chmod((dir.path() + "/a.py").c_str(), 0751);
  }
  std::string file(const std::string& relative) const {
    return read_file(dir.path() + "/" + relative);
  }
};

TEST(TolvarFix, FixesInPlaceAndReportsWhatRemains) {
  const Tree tree;
  const RunResult result = run_fix(tree.dir, {"a.py", "tests"});
  EXPECT_EQ(result.err,
            "a.py: fixed TOL-003 x1\ntests/test_b.py: fixed TOL-006 x1\n"
            "fixed 2 findings in 2 files; 1 remain, 0 of them fixable with --unsafe\n");
  EXPECT_EQ(result.out, REMAINING);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(tree.file("a.py"), NESTED_FIXED);
  EXPECT_EQ(tree.file("tests/test_b.py"), TESTS_FIXED);
  struct stat status {};
  ASSERT_EQ(stat((tree.dir.path() + "/a.py").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0751u);

  const RunResult again = run_fix(tree.dir, {"a.py", "tests"});
  EXPECT_EQ(again.err, "fixed 0 findings in 0 files; 1 remain, 0 of them fixable with --unsafe\n");
  EXPECT_EQ(again.out, REMAINING);
}

TEST(TolvarFix, DiffWritesNothingAndPatchApplies) {
  const Tree tree;
  const RunResult result = run_fix(tree.dir, {"a.py", "tests"});
  const Tree untouched;
  const RunResult diff = run_fix(untouched.dir, {"--diff", "a.py", "tests"});
  EXPECT_EQ(diff.out,
            "--- a/a.py\n+++ b/a.py\n@@ -1,5 +1,4 @@\n import os\n \n def f():\n"
            "-    import os\n     return os.sep\n"
            "--- a/tests/test_b.py\n+++ b/tests/test_b.py\n@@ -1,4 +1,4 @@\n def test_a():\r\n"
            "-    assert r == 3\r\n+    assert 3 == r\r\n     assert f(a,\r\n b) == 1\r\n");
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(untouched.file("a.py"), NESTED);
  untouched.dir.write("fix.diff", diff.out);
  RunOptions options;
  options.cwd = untouched.dir.path();
  options.stdin_path = untouched.dir.path() + "/fix.diff";
  EXPECT_EQ(run_program("patch", {"-s", "-p1"}, options).status, 0);
  EXPECT_EQ(untouched.file("a.py"), tree.file("a.py"));
  EXPECT_EQ(untouched.file("tests/test_b.py"), tree.file("tests/test_b.py"));

  const RunResult clean = run_fix(tree.dir, {"--diff", "a.py", "tests"});
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.status, 0);
}

TEST(TolvarFix, SelectAndConfigurationLimitTheFixes) {
  const Tree selected;
  // The nested import stays, and it is an error.
  EXPECT_EQ(run_fix(selected.dir, {"--select", "TOL-006,TOL-005", "a.py", "tests"}).status, 2);
  EXPECT_EQ(selected.file("a.py"), NESTED);
  EXPECT_EQ(selected.file("tests/test_b.py"), TESTS_FIXED);

  const Tree switched_off;
  switched_off.dir.write(".tolvar.toml", "[rules]\n\"TOL-003\" = false\n");
  const RunResult result = run_fix(switched_off.dir, {"a.py", "tests"});
  EXPECT_EQ(switched_off.file("a.py"), NESTED);
  EXPECT_EQ(switched_off.file("tests/test_b.py"), TESTS_FIXED);
  EXPECT_EQ(result.status, 0);

  // --strict switches it on again, and warnings fail.
  const RunResult strict = run_fix(switched_off.dir, {"--strict", "a.py", "tests"});
  EXPECT_EQ(switched_off.file("a.py"), NESTED_FIXED);
  EXPECT_EQ(strict.status, 1);
}

// A file that does not parse gets no fix, not even an unsafe one: the tree
// cannot show what Python would make of it.
TEST(TolvarFix, FileWithASyntaxErrorIsLeftAsItIs) {
  const std::string broken = "import os\n\ndef f(:\n    import os\n    assert x == 1\n";
  TempDir dir;
  dir.write("broken.py", broken);
  const RunResult result = run_fix(dir, {"--unsafe", "broken.py"});
  EXPECT_EQ(result.out,
            "broken.py:4:5: TOL-003 - nested import requires a preceding NOTE comment [error]\n"
            "  recommendation: Move the import to module scope, or add an immediately preceding "
            "NOTE comment explaining why it is nested.\n"
            "broken.py:5:5: TOL-010 - assert is used outside test code [error]\n"
            "  recommendation: Raise an explicit exception instead of assert in non-test code.\n");
  EXPECT_EQ(result.err, "fixed 0 findings in 0 files; 2 remain, 0 of them fixable with --unsafe\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(read_file(dir.path() + "/broken.py"), broken);

  const RunResult diff = run_fix(dir, {"--diff", "--unsafe", "broken.py"});
  EXPECT_EQ(diff.out, "");
  EXPECT_EQ(diff.err, "fixed 0 findings in 0 files; 2 remain, 0 of them fixable with --unsafe\n");
  EXPECT_EQ(diff.status, 0);
}

// A module that imports at module level and, in a function, `import`.
std::string hoisting(const std::string& import) {
  return "import sys\n\n\ndef f():\n    " + import + "\n    return sys\n";
}

struct ProjectFile {
  std::string path;
  std::string text;
  bool moves;  // the unsafe run changes it
};

void write_all(const TempDir& dir, const std::vector<ProjectFile>& files) {
  for (const ProjectFile& file : files) dir.write(file.path, file.text);
}

void expect_moves(const TempDir& dir, const std::vector<ProjectFile>& files) {
  for (const ProjectFile& file : files) {
    SCOPED_TRACE(file.path);
    EXPECT_EQ(read_file(dir.path() + "/" + file.path) != file.text, file.moves);
  }
}

// The hoist reads what the project's other files import: it withholds a
// move that closes a cycle through them (even one that another file's
// hoist in the same run would close), one into the module's own package or
// into a module of its package that the project does not hold, and makes
// the rest; the safe run's count of unsafe fixes says the same.
TEST(TolvarFix, HoistWithholdsImportCyclesTheProjectShows) {
  const std::vector<ProjectFile> files = {
      {"lazy.py", hoisting("import tools"), false},
      {"tools.py", "from lazy import f\n", false},
      {"first.py", hoisting("import second"), false},
      {"second.py", hoisting("import first"), false},
      {"free.py", hoisting("import leaf"), true},
      {"leaf.py", "X = 1\n", false},
      {"pkg/__init__.py", "from .a import f\n", false},
      {"pkg/a.py", hoisting("from . import leaf"), false},
      {"pkg/b.py", hoisting("from pkg.leaf import X"), true},
      {"pkg/c.py", hoisting("from pkg.absent import X"), false},
      {"pkg/leaf.py", "X = 1\n", false},
  };
  const TempDir dir;
  write_all(dir, files);
  // The safe run counts only the moves the unsafe one makes.
  const RunResult counted = run_fix(dir, {"--diff", "--select", "TOL-003", "."});
  EXPECT_EQ(counted.err,
            "fixed 0 findings in 0 files; 7 remain, 2 of them fixable with --unsafe\n");
  const RunResult result = run_fix(dir, {"--unsafe", "--select", "TOL-003", "."});
  EXPECT_EQ(result.err,
            "./free.py: fixed TOL-003 x1\n./pkg/b.py: fixed TOL-003 x1\n"
            "fixed 2 findings in 2 files; 5 remain, 0 of them fixable with --unsafe\n");
  expect_moves(dir, files);
  EXPECT_EQ(read_file(dir.path() + "/free.py"),
            "import sys\nimport leaf\n\n\ndef f():\n    return sys\n");
}

// The hoist moves an import of the project's module only when it loads at
// import time: found from the importer's folder (not only from test data
// below it), with module-level imports that load in turn, through cycles.
TEST(TolvarFix, HoistWithholdsProjectModulesThatMayFailToImport) {
  const std::vector<ProjectFile> files = {
      {"data/portion/foo/__init__.py", "X = 1\n", false},
      {"uses_data.py", hoisting("import foo"), false},
      {"windows.py", "import winreg\n", false},
      {"uses_windows.py", hoisting("import windows"), false},
      {"chain.py", "import os\nimport windows\n", false},
      {"uses_chain.py", hoisting("from chain import X"), false},
      {"guarded.py", "try:\n    import winreg\nexcept ImportError:\n    winreg = None\n", false},
      {"uses_guarded.py", hoisting("import guarded"), true},
      {"ring_a.py", "import ring_b\n", false},
      {"ring_b.py", "import ring_a\nimport os\n", false},
      {"uses_ring.py", hoisting("import ring_a"), true},
      {"bad_ring_a.py", "import bad_ring_b\n", false},
      {"bad_ring_b.py", "import bad_ring_a\nimport winreg\n", false},
      {"uses_bad_ring.py", hoisting("import bad_ring_a"), false},
  };
  const TempDir dir;
  write_all(dir, files);
  const RunResult result = run_fix(dir, {"--unsafe", "--select", "TOL-003", "."});
  EXPECT_EQ(result.err,
            "./uses_ring.py: fixed TOL-003 x1\n./uses_guarded.py: fixed TOL-003 x1\n"
            "fixed 2 findings in 2 files; 5 remain, 0 of them fixable with --unsafe\n");
  expect_moves(dir, files);
}

// A class's finding that another file's class decides (a Qt model base in
// models.py) is fixed with the project's facts, though its file comes first.
TEST(TolvarFix, ModelOfAnotherFilesBaseIsFixedWithTheProjectsFacts) {
  TempDir dir;
  dir.write("a_view.py",
            "from models import Base\n\n\nclass Tree(Base):\n    def __init__(self):\n"
            "        super().__init__()\n");
  dir.write("models.py",
            "from PyQt5.QtCore import QAbstractListModel\n\n\nclass Base(QAbstractListModel):\n"
            "    def __init__(self, parent=None):\n        super().__init__(parent)\n");
  const RunResult safe = run_fix(dir, {"--diff", "."});
  EXPECT_EQ(safe.err, "fixed 0 findings in 0 files; 1 remain, 1 of them fixable with --unsafe\n");
  EXPECT_EQ(safe.status, 0);
  const RunResult unsafe = run_fix(dir, {"--unsafe", "--diff", "."});
  EXPECT_EQ(unsafe.out,
            "--- a/a_view.py\n+++ b/a_view.py\n@@ -2,5 +2,5 @@\n \n \n class Tree(Base):\n"
            "-    def __init__(self):\n-        super().__init__()\n"
            "+    def __init__(self, parent=None):\n+        super().__init__(parent)\n");
  EXPECT_EQ(unsafe.status, 1);
}

TEST(TolvarFix, UsageErrorsAreStatusTwo) {
  const Tree tree;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--bogus"},
                                             {"--select", "TOL-99"},
                                             {"--unsafe=1"},
                                             {"--config"},
                                             {"--target-version", "3"},
                                             {"--target-version", "3.9.1"}}) {
    const RunResult result = run_fix(tree.dir, args);
    EXPECT_EQ(result.status, 2) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_NE(result.err, "") << args[0];
  }
  EXPECT_EQ(tree.file("a.py"), NESTED);
}

// How the TOL-009 fix spells None follows the Python the project runs on:
// --target-version, else requires-python of the nearest pyproject.toml
// from the working directory upwards; none known counts as older than 3.10.
TEST(TolvarFix, TargetVersionDecidesHowNoneIsWritten) {
  const std::string find = "def find(k) -> str:\n    return ''\n";
  const std::string optional =
      "from typing import Optional\ndef find(k) -> Optional[str]:\n    return None\n";
  const std::string union_type = "def find(k) -> str | None:\n    return None\n";
  struct Case {
    const char* name;
    std::optional<std::string> pyproject;
    std::vector<std::string> options;
    std::string after;
  };
  const Case cases[] = {
      {"requires 3.7", "[project]\nrequires-python = \">=3.7\"\n", {}, optional},
      {"requires 3.10", "[project]\nrequires-python = \">=3.10,<4\"\n", {}, union_type},
      {"option over pyproject",
       "[project]\nrequires-python = \">=3.7\"\n",
       {"--target-version", "3.12"},
       union_type},
      {"option below 3.10", std::nullopt, {"--target-version", "3.9"}, optional},
      {"no requires-python", "[project]\nname = \"a\"\n", {}, optional},
      {"not TOML", "[project\n", {}, optional},
      {"nothing known", std::nullopt, {}, optional},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    if (c.pyproject) dir.write("pyproject.toml", *c.pyproject);
    dir.write("src/m.py", find);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--unsafe", "m.py"});
    RunOptions options;
    options.cwd = dir.path() + "/src";
    const RunResult result = run_program(TOLVAR_FIX_BINARY, args, options);
    EXPECT_EQ(result.err,
              "m.py: fixed TOL-009 x1\n"
              "fixed 1 findings in 1 files; 0 remain, 0 of them fixable with --unsafe\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file(dir.path() + "/src/m.py"), c.after);
  }
}

}  // namespace
}  // namespace tolvar::testing
