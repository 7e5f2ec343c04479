// TOL-013 (widget tooltips) and TOL-014 (Qt model parents): the checks on
// snippets, and the project-wide model classes through the real binary.
#include <gtest/gtest.h>

#include <string>

#include "support/analyse.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// Checks two rules at two levels. The snippet tests list Case rows and hand them to expect_all(),
// which runs one rule over each source and compares the joined findings with text built by at().
// The QtModelClasses tests instead lay out a project beside an extra import root, run the binary
// with and without PYTHONPATH, and compare entries built by finding(). Many rows pin down how
// literally the checks read the source, so a change to the matching is likely to show up there
// first.
constexpr const char* EMPTY_TOOLTIP_MESSAGE = "TOL-013 tooltip may be empty\n";
constexpr const char* UNTIPPED_MESSAGE =
    "TOL-013 widget has no static tooltip on every construction path\n";
constexpr const char* NO_PARENT_MESSAGE =
    "TOL-014 Qt model or proxy is constructed without a parent\n";
constexpr const char* SUBCLASS_MESSAGE =
    "TOL-014 Qt model subclass initializer must accept parent and forward it to "
    "super().__init__()\n";

// An empty expected string means that nothing may be reported. Several findings are written one
// after another in report order, and name is what a failure prints.
struct Case {
  const char* name;
  std::string source;
  std::string expected;
};

// Gives one line such as "1:5 TOL-014 ...". The message constants bring their own newline, so
// results can be joined with + when a source has more than one finding.
std::string at(const char* position, const char* message) {
  return std::string(position) + " " + message;
}

// Taking the array by reference lets N be deduced from each test's local table. Only tests that
// need classes from elsewhere in a project pass options.
template <std::size_t N>
void expect_all(const char* code, const Case (&cases)[N], const SnippetOptions& options = {}) {
  // EXPECT rather than ASSERT keeps the loop going, so one failing row does not hide the rows
  // after it.
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of(code, c.source, options), c.expected) << c.name;
  }
}

// The match is close to the letter: empty parentheses or exactly parent=None count, while spaces
// around the equals sign or a line break between the parentheses do not. In the rowCount() row the
// outer call starts with the same text and also ends in (), so column 5 is reported twice.
TEST(QtModelConstructor, ReportsTheTwoModelsBuiltWithoutParent) {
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
  expect_all("TOL-014", cases);
}

TEST(QtModelSubclass, RequiresAnInitializerForwardingParent) {
  SnippetOptions options;
  // Stands in for what a project scan would supply: no snippet defines ProjectModel, yet a class
  // derived from it must be treated as a Qt model.
  options.qt_model_classes = {"ProjectModel"};
  // Indented by four spaces so that it can follow a class line directly as its whole body.
  const std::string good_init =
      "    def __init__(self, parent=None):\n        super().__init__(parent)\n";
  // Findings sit on the class statement, hence 2:5 for the class nested in f(). A parent passed by
  // position or by keyword to super().__init__() is accepted, but the two-argument super(M, self)
  // form is reported even though it forwards parent. Base names are compared whole, so
  // QAbstractItemModelX is no match.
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
  expect_all("TOL-014", cases, options);
}

TEST(EmptyTooltip, ReportsEmptyLiteralsInTooltipCalls) {
  // Two adjacent quotes anywhere in the call are enough, which is why """Help""" and
  // ''.join(parts) are reported although neither tooltip need be empty. A quoted blank has a
  // character between the quotes and passes. A call wrapped around the setter contains the same
  // text, so f(...) is reported at 1:1 and the inner call at 1:3.
  const Case cases[] = {
      {"double quotes", "w.setToolTip(\"\")\n", at("1:1", EMPTY_TOOLTIP_MESSAGE)},
      {"single quotes", "w.setToolTip('')\n", at("1:1", EMPTY_TOOLTIP_MESSAGE)},
      {"fallback of an or", "w.setToolTip(tip or \"\")\n", at("1:1", EMPTY_TOOLTIP_MESSAGE)},
      {"triple-quoted text", "w.setToolTip(\"\"\"Help\"\"\")\n", at("1:1", EMPTY_TOOLTIP_MESSAGE)},
      {"empty join", "w.setToolTip(''.join(parts))\n", at("1:1", EMPTY_TOOLTIP_MESSAGE)},
      {"enclosing call reports too", "f(w.setToolTip(\"\"))\n",
       at("1:1", EMPTY_TOOLTIP_MESSAGE) + at("1:3", EMPTY_TOOLTIP_MESSAGE)},
      {"real text", "w.setToolTip(\"Save\")\n", ""},
      {"a blank is not empty", "w.setToolTip(\" \")\n", ""},
      {"other setter", "w.setStatusTip(\"\")\n", ""},
  };
  expect_all("TOL-013", cases);
}

// The search starts at an undecorated __init__ and follows self calls into other methods of the
// class, gathering both widgets and tooltips. Since _a() and _b() call each other, it must
// remember where it has been in order to end. Decorated methods and calls made inside a nested
// function are not followed, so tooltips set there do not count.
TEST(WidgetConstruction, FollowsSelfCallsFromInit) {
  const std::string head = "class Dialog(QDialog):\n    def __init__(self):\n";
  // Widgets are found line by line from the text left of the equals sign. For self.self.ok the
  // name is ok, and cancel_ok.setToolTip satisfies it because that text ends in the same name. An
  // annotation stays part of the name, so self.ok.setToolTip no longer matches, and a keyword
  // argument alone on its line reads as an assignment to label. One "no tooltip" comment excuses
  // both widgets in its row.
  const Case cases[] = {
      {"untipped button", head + "        self.ok = QPushButton(\"OK\")\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"tooltip in __init__",
       head + "        self.ok = QPushButton(\"OK\")\n        self.ok.setToolTip(\"Accept\")\n",
       ""},
      {"tooltip two self calls away, methods calling each other",
       head + "        self.ok = QPushButton(\"OK\")\n        self._a()\n"
              "    def _a(self):\n        self._b()\n"
              "    def _b(self):\n        self._a()\n        self.ok.setToolTip(\"Accept\")\n",
       ""},
      {"call found inside arguments",
       head + "        self.ok = QPushButton(\"OK\")\n        print(self._tips())\n"
              "    def _tips(self):\n        self.ok.setToolTip(\"Accept\")\n",
       ""},
      {"tooltip in an unreached method",
       head + "        self.ok = QPushButton(\"OK\")\n"
              "    def later(self):\n        self.ok.setToolTip(\"Accept\")\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"decorated method is not followed",
       head + "        self.ok = QPushButton(\"OK\")\n        self._tips()\n"
              "    @slot\n    def _tips(self):\n        self.ok.setToolTip(\"Accept\")\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"self call in a nested function is not followed",
       head + "        self.ok = QPushButton(\"OK\")\n        def later():\n"
              "            self._tips()\n"
              "    def _tips(self):\n        self.ok.setToolTip(\"Accept\")\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"widget made in a reached method",
       head + "        self._build()\n    def _build(self):\n        self.box = QComboBox()\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"two buttons, two findings",
       head + "        self.ok = QPushButton(\"OK\")\n        self.no = QPushButton(\"No\")\n",
       at("2:5", UNTIPPED_MESSAGE) + at("2:5", UNTIPPED_MESSAGE)},
      {"opt-out comment",
       head + "        # no tooltip: the label speaks for itself\n"
              "        self.ok = QPushButton(\"OK\")\n        self.title = QLabel(\"T\")\n",
       ""},
      {"every self. prefix removed",
       head + "        self.self.ok = QPushButton(\"OK\")\n        ok.setToolTip(\"x\")\n", ""},
      {"tooltip on a longer name ending in the name",
       head + "        self.ok = QPushButton(\"OK\")\n        cancel_ok.setToolTip(\"x\")\n", ""},
      {"annotated attribute keeps the annotation in its name",
       head + "        self.ok: QPushButton = QPushButton(\"OK\")\n"
              "        self.ok.setToolTip(\"Accept\")\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"keyword argument on its own line",
       head + "        self.form.addRow(\n            label=QLabel(\"Name\"),\n        )\n",
       at("2:5", UNTIPPED_MESSAGE)},
      {"addWidget result counts as a widget line",
       head + "        item = layout.addWidget(self.ok)\n", at("2:5", UNTIPPED_MESSAGE)},
      {"constructor on the next line is not seen",
       head + "        self.ok = (\n            QPushButton(\"OK\")\n        )\n", ""},
      {"no __init__", "class Dialog(QDialog):\n    def build(self):\n        b = QPushButton()\n",
       ""},
      {"decorated __init__",
       "class Dialog(QDialog):\n    @wrap\n    def __init__(self):\n        b = QPushButton()\n",
       ""},
  };
  expect_all("TOL-013", cases);
}

// Findings sit on the def, and an outer function also answers for widgets in the functions nested
// in it, so one label gives 1:1 and 2:5. A function inside a method is left out here. When a
// backslash continues the line, the second line starts with the equals sign and leaves an empty
// name, which a setToolTip call on any object satisfies.
TEST(FunctionWidgets, ChecksFunctionsOutsideClasses) {
  const Case cases[] = {
      {"untipped local widget",
       "def build():\n    button = QPushButton(\"Go\")\n    return button\n",
       at("1:1", UNTIPPED_MESSAGE)},
      {"tooltip before returning",
       "def build():\n    button = QPushButton(\"Go\")\n    button.setToolTip(\"Run\")\n"
       "    return button\n",
       ""},
      {"nested function: outer and inner both report",
       "def outer():\n    def inner():\n        label = QLabel()\n",
       at("1:1", UNTIPPED_MESSAGE) + at("2:5", UNTIPPED_MESSAGE)},
      {"carriage returns", "def build():\r\n    b = QPushButton()\r\n    b.setToolTip(\"x\")\r\n",
       ""},
      {"carriage returns, no tooltip", "async def build():\r\n    b = QPushButton()\r\n",
       at("1:1", UNTIPPED_MESSAGE)},
      {"empty name from a continued line", "def build():\n    total \\\n        = QLabel()\n",
       at("1:1", UNTIPPED_MESSAGE)},
      {"empty name satisfied by any tooltip call",
       "def build():\n    total \\\n        = QLabel()\n    other.setToolTip(\"x\")\n", ""},
      {"function inside a method",
       "class C:\n    def m(self):\n        def make():\n            b = QPushButton()\n", ""},
  };
  expect_all("TOL-013", cases);
}

TEST(WidgetAssignment, ChecksFileWidgetClassesInTheirScope) {
  const std::string fancy = "class Fancy(QWidget):\n    pass\n";
  // Here the finding sits on the assignment, and the tooltip must be set in the same scope: the
  // enclosing function, the class body or the module. A module-level panel.setToolTip therefore
  // does not help the panel inside f(). Only classes defined in the same file with a widget base
  // count, so Imported() and Plain() pass.
  const Case cases[] = {
      {"module level", fancy + "panel = Fancy()\n", at("3:1", UNTIPPED_MESSAGE)},
      {"module level with tooltip", fancy + "panel = Fancy()\npanel.setToolTip(\"p\")\n", ""},
      {"tooltip outside the enclosing function",
       fancy + "def f():\n    panel = Fancy(1)\npanel.setToolTip(\"p\")\n",
       at("4:5", UNTIPPED_MESSAGE)},
      {"attribute in a method, tooltip in the method",
       fancy + "class Host:\n    def m(self):\n        self.panel = Fancy(self)\n"
               "        self.panel.setToolTip(\"p\")\n",
       ""},
      {"class body scope", fancy + "class Host:\n    panel = Fancy()\n",
       at("4:5", UNTIPPED_MESSAGE)},
      {"opt-out in scope", fancy + "panel = Fancy()  # no tooltip\n", ""},
      {"class from another file", "panel = Imported()\n", ""},
      {"not a widget class", "class Plain(Base):\n    pass\npanel = Plain()\n", ""},
  };
  expect_all("TOL-013", cases);
}

// The text report entry of a Qt model subclass finding.
std::string finding(const std::string& where) {
  // Unlike at(), this follows the binary's layout, with the severity and the recommendation line.
  // The where argument includes the path, as in ./app.py:4:1.
  return where +
         ": TOL-014 - Qt model subclass initializer must accept parent and forward it to "
         "super().__init__() [error]\n"
         "  recommendation: Construct Qt models and proxies with a parent; subclasses should "
         "forward parent to super().__init__().\n";
}

TEST(QtModelClasses, CrossFilesAndImportRootsThroughTheBinary) {
  TempDir dir;
  // M forwards parent and so is not reported itself, but it still makes classes derived from it in
  // other files count as models.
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
  // Z is two steps from the import root: it is a model only if Y is, and Y only if Deep is.
  dir.write("proj/more.py", "class Z(Y):\n    pass\n");
  // Only under PYTHONPATH: feeds the facts, never reported itself.
  dir.write("extra/deep.py", "class Deep(M):\n    pass\n");
  RunOptions options;
  // The extra directory lies beside the scanned one, not below it, so PYTHONPATH is the only way
  // its classes can be found.
  options.cwd = dir.path() + "/proj";
  options.pythonpath = dir.path() + "/extra";
  const RunResult with_root = run_tolvar({}, options);
  EXPECT_EQ(with_root.out,
            finding("./app.py:4:1") + finding("./app.py:8:1") + finding("./more.py:1:1"));
  EXPECT_EQ(with_root.err, "");
  EXPECT_EQ(with_root.status, 2);

  // Without the root Deep is unknown, so the findings for Y and Z both vanish. X stays, because
  // its chain lies wholly inside the project.
  options.pythonpath.reset();
  const RunResult without_root = run_tolvar({}, options);
  EXPECT_EQ(without_root.out, finding("./app.py:4:1"));
  EXPECT_EQ(without_root.status, 2);
}

// Only the import-root files that hold a searched name are parsed: a chain
// through eight files, an alias and dotted bases still settles the open
// class, and a model in a file that is not valid UTF-8 is left out.
TEST(QtModelClasses, ImportRootChainsSettleOpenClasses) {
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
  // The chain starts here: Far is another name for C6, which leads down through C5 to C1 and then
  // to C0, whose base is a Qt model.
  dir.write("extra/far.py", "from chain import C6 as Far\n");
  // Each file holds one link. For i = 1 it writes c1.py with class C1(pkg.C0), so the answer for
  // Open is known only after all six links are resolved.
  for (int i = 1; i <= 6; ++i) {
    dir.write("extra/pkg/c" + std::to_string(i) + ".py",
              "class C" + std::to_string(i) + "(pkg.C" + std::to_string(i - 1) + "): pass\n");
  }
  dir.write("extra/pkg/c0.py", "class C0(QtCore.QAbstractTableModel): pass\n");
  dir.write("extra/pkg/notes.py", "# No model here.\n");
  // Read as text this would make Nope a model and Other a finding. The 0xFF byte in the comment on
  // the second line is enough to exclude the whole file.
  dir.write("extra/bad.py", "class Nope(QAbstractItemModel): pass\n# \xFF\n");

  RunOptions options;
  options.cwd = dir.path() + "/proj";
  // The first entry does not exist. It must be passed over without an error message and must not
  // stop the search in the second.
  options.pythonpath = dir.path() + "/missing:" + dir.path() + "/extra";
  const RunResult with_root = run_tolvar({}, options);
  // Classes under the root have no initializers either, yet only project files appear in the
  // report: the root supplies facts and no findings.
  EXPECT_EQ(with_root.out, finding("./app.py:1:1") + finding("./app.py:5:1"));
  // An undecodable file under an import root is skipped silently, unlike one named on the command
  // line, which gets a "cannot read" message.
  EXPECT_EQ(with_root.err, "");
  EXPECT_EQ(with_root.status, 2);

  options.pythonpath.reset();
  // Settled needs nothing from the root and is still reported, while Open drops out because Far
  // can no longer be resolved.
  EXPECT_EQ(run_tolvar({}, options).out, finding("./app.py:5:1"));
}

}  // namespace
}  // namespace tolvar::testing
