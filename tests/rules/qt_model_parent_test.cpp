// TOL-014 qt-model-parent: models built without a parent and model subclasses
// on snippets, and the project-wide model classes through the real binary.
#include <gtest/gtest.h>

#include <string>

#include "support/analyse.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// Exercises the rule at two levels. Snippet tests pass source text to findings_of and compare
// positions and messages, with project model classes supplied through SnippetOptions. The
// remaining tests write whole projects into a TempDir, run the binary there with and without
// PYTHONPATH, and compare its report, error output and exit status. Comparing both runs shows
// which findings depend on classes that are found only under the import root.
constexpr const char* NO_PARENT_MESSAGE =
    "TOL-014 Qt model or proxy is constructed without a parent\n";
constexpr const char* SUBCLASS_MESSAGE =
    "TOL-014 Qt model subclass initializer must accept parent and forward it to "
    "super().__init__()\n";

struct Case {
  const char* name;
  std::string source;
  std::string expected;
};

std::string at(const char* position, const char* message) {
  return std::string(position) + " " + message;
}

TEST(QtModelParent, ReportsTheTwoModelsBuiltWithoutParent) {
  // The match is made on the text of the call: it must begin with a model name and end in exactly
  // `()` or `(parent=None)`. Blanks or a line break between the parentheses therefore keep it
  // silent. `QStandardItemModel().rowCount()` gives two findings at 1:5, because the outer call
  // starts at the same column and also ends in `()`. In the setModel case only the inner call
  // begins with the name, at column 15.
  const Case cases[] = {
      {"empty arguments", "m = QStandardItemModel()\n", at("1:5", NO_PARENT_MESSAGE)},
      {"parent None first", "p = QtCore.QSortFilterProxyModel(parent=None)\n",
       at("1:5", NO_PARENT_MESSAGE)},
      {"inside setModel: the inner call only", "view.setModel(QStandardItemModel())\n",
       at("1:15", NO_PARENT_MESSAGE)},
      {"outer call ending in () reports too", "n = QStandardItemModel().rowCount()\n",
       at("1:5", NO_PARENT_MESSAGE) + at("1:5", NO_PARENT_MESSAGE)},
      {"rows and columns", "m = QStandardItemModel(2, 3)\n", ""},
      {"positional parent", "m = QSortFilterProxyModel(self)\n", ""},
      {"parent with spaces", "m = QStandardItemModel(parent = None)\n", ""},
      {"line break between the parentheses", "m = QStandardItemModel(\n)\n", ""},
      {"other model class", "m = QStringListModel()\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-014", c.source), c.expected) << c.name;
  }
}

TEST(QtModelParent, RequiresAnInitializerForwardingParent) {
  SnippetOptions options;
  // Supplies the name that the snippet's own text cannot reveal as a model; without it the case
  // deriving from ProjectModel would stay silent.
  options.qt_model_classes = {"ProjectModel"};
  const std::string good_init =
      "    def __init__(self, parent=None):\n        super().__init__(parent)\n";
  // The finding sits on the class, not on its initializer. Forwarding is accepted only through a
  // plain `super().__init__` that receives parent, by position or by keyword; the two-argument
  // super is reported even though it passes parent on. Bases are compared by their last dotted
  // part and as whole names, so QtCore.QAbstractProxyModel matches and QAbstractItemModelX does
  // not.
  const Case cases[] = {
      {"forwards parent", "class M(QAbstractItemModel):\n" + good_init, ""},
      {"forwards parent by keyword",
       "class M(QAbstractTableModel):\n    def __init__(self, parent=None):\n"
       "        super().__init__(parent=parent)\n",
       ""},
      {"no initializer", "class M(QAbstractListModel):\n    pass\n", at("1:1", SUBCLASS_MESSAGE)},
      {"base initializer without parent",
       "class M(QIdentityProxyModel):\n    def __init__(self, parent=None):\n"
       "        super().__init__()\n",
       at("1:1", SUBCLASS_MESSAGE)},
      {"two-argument super",
       "class M(QSortFilterProxyModel):\n    def __init__(self, parent=None):\n"
       "        super(M, self).__init__(parent)\n",
       at("1:1", SUBCLASS_MESSAGE)},
      {"dotted base, nested class",
       "def f():\n    class M(QtCore.QAbstractProxyModel):\n"
       "        pass\n",
       at("2:5", SUBCLASS_MESSAGE)},
      {"project model class among other bases", "class M(Mixin, ProjectModel):\n    pass\n",
       at("1:1", SUBCLASS_MESSAGE)},
      {"seed name as a prefix only", "class M(QAbstractItemModelX):\n    pass\n", ""},
      {"unknown base", "class M(OtherModel):\n    pass\n", ""},
      {"no base list", "class QStandardItemModel:\n    pass\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-014", c.source, options), c.expected) << c.name;
  }
}

// The text report entry of a Qt model subclass finding.
std::string finding(const std::string& where) {
  // The argument holds path, line and column as the report prints them, and the entry ends in a
  // newline, so several entries can be joined into one expected report.
  return where +
         ": TOL-014 - Qt model subclass initializer must accept parent and forward it to "
         "super().__init__() [error]\n"
         "  recommendation: Construct Qt models and proxies with a parent; subclasses should "
         "forward parent to super().__init__().\n";
}

TEST(QtModelParent, CrossFilesAndImportRootsThroughTheBinary) {
  TempDir dir;
  dir.write("proj/models.py",
            "class M(QAbstractItemModel):\n"
            "    def __init__(self, parent=None):\n"
            "        super().__init__(parent)\n");
  dir.write("proj/app.py",
            "from models import M as Alias\n"
            "\n"
            "\n"
            "class X(Alias):\n"
            "    pass\n"
            "\n"
            "\n"
            "class Y(Deep):\n"
            "    def __init__(self, parent=None):\n"
            "        super().__init__()\n");
  dir.write("proj/more.py", "class Z(Y):\n    pass\n");
  // Only under PYTHONPATH: feeds the facts, never reported itself.
  dir.write("extra/deep.py", "class Deep(M):\n    pass\n");
  RunOptions options;
  // No path argument is passed, so the binary works on its current directory and reports paths
  // starting with "./".
  options.cwd = dir.path() + "/proj";
  options.pythonpath = dir.path() + "/extra";
  const RunResult with_root = run_tolvar({}, options);
  // X reaches M through the import alias and has no initializer. Y becomes a model only through
  // Deep, which the import root supplies, and drops parent in its super call. Z inherits from Y
  // and has no initializer either. Files are reported in path order, app.py before more.py.
  EXPECT_EQ(with_root.out,
            finding("./app.py:4:1") + finding("./app.py:8:1") + finding("./more.py:1:1"));
  EXPECT_EQ(with_root.err, "");
  EXPECT_EQ(with_root.status, 2);

  // Without the import root nothing says that Deep is a model, so the findings for Y and for Z,
  // which depends on it, disappear. X remains because M lies in the project itself.
  options.pythonpath.reset();
  const RunResult without_root = run_tolvar({}, options);
  EXPECT_EQ(without_root.out, finding("./app.py:4:1"));
  EXPECT_EQ(without_root.status, 2);
}

// Only the import-root files that hold a searched name are parsed: a chain
// through eight files, an alias and dotted bases still settles the open
// class, and a model in a file that is not valid UTF-8 is left out.
TEST(QtModelParent, ImportRootChainsSettleOpenClasses) {
  TempDir dir;
  dir.write("proj/app.py",
            "class Open(Far):\n"
            "    pass\n"
            "\n"
            "\n"
            "class Settled(QAbstractItemModel):\n"
            "    pass\n"
            "\n"
            "\n"
            "class Other(Nope):\n"
            "    pass\n");
  // Imports from a module called chain although C6 is written to pkg/c6.py, and the bases below
  // are spelled pkg.C0 to pkg.C5. The chain still resolves, so the link is the class name and not
  // the module path.
  dir.write("extra/far.py", "from chain import C6 as Far\n");
  // Each class derives from the one before it, so C6 leads down to C0, whose base is a Qt model.
  // With far.py and c0.py this makes the eight files of the chain.
  for (int i = 1; i <= 6; ++i) {
    dir.write("extra/pkg/c" + std::to_string(i) + ".py",
              "class C" + std::to_string(i) + "(pkg.C" + std::to_string(i - 1) + "): pass\n");
  }
  dir.write("extra/pkg/c0.py", "class C0(QtCore.QAbstractTableModel): pass\n");
  dir.write("extra/pkg/notes.py", "# No model here.\n");
  // The stray byte makes the file invalid UTF-8, so Nope never becomes known as a model and Other
  // in app.py is not reported.
  dir.write("extra/bad.py", "class Nope(QAbstractItemModel): pass\n# \xFF\n");

  RunOptions options;
  options.cwd = dir.path() + "/proj";
  // The first entry names a directory that is not created; it must be passed over without any
  // error output, and the second entry must still be searched.
  options.pythonpath = dir.path() + "/missing:" + dir.path() + "/extra";
  const RunResult with_root = run_tolvar({}, options);
  EXPECT_EQ(with_root.out, finding("./app.py:1:1") + finding("./app.py:5:1"));
  EXPECT_EQ(with_root.err, "");
  EXPECT_EQ(with_root.status, 2);

  // Settled names a Qt base directly and is reported either way, while Open needs the chain under
  // the import root.
  options.pythonpath.reset();
  EXPECT_EQ(run_tolvar({}, options).out, finding("./app.py:5:1"));
}

}  // namespace
}  // namespace tolvar::testing
