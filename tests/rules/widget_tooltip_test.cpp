// TOL-013 widget-tooltip on snippets: empty tooltip texts, and widgets built
// without a static tooltip in __init__ and the methods it calls, in functions
// and in the scope of a widget class of the file.
#include <gtest/gtest.h>

#include <string>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

// Covers the rule's separate checks: empty literals in tooltip calls, widgets built on the way
// through a class's __init__, widgets built in functions outside classes, and instances of widget
// classes defined in the same file. Each test holds a table of Python snippets and compares the
// output of findings_of with the expected text. The checks differ in where they report: at the
// tooltip call, at the __init__, at the function, or at the construction itself. Both messages
// carry the same rule id, so the position and message together tell which check fired.
constexpr const char* EMPTY_TOOLTIP_MESSAGE = "TOL-013 tooltip may be empty\n";
constexpr const char* UNTIPPED_MESSAGE =
    "TOL-013 widget has no static tooltip on every construction path\n";

// The name is printed on failure; an empty expected text demands that no check of the rule fires,
// not just the one under test.
struct Case {
  const char* name;
  std::string source;
  std::string expected;
};

// Builds one finding line; the message already ends in a newline, so results can be added together
// when a snippet has several findings.
std::string at(const char* position, const char* message) {
  return std::string(position) + " " + message;
}

TEST(WidgetTooltip, ReportsEmptyLiteralsInTooltipCalls) {
  // Two adjacent quotes anywhere in the call's text count as empty, which is why triple-quoted
  // "Help" and `''.join(parts)` are reported. For the same reason the enclosing f(...) is reported
  // at 1:1 besides the inner call at 1:3. A blank between the quotes is enough to keep it silent.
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
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-013", c.source), c.expected) << c.name;
  }
}

TEST(WidgetTooltip, FollowsSelfCallsFromInit) {
  const std::string head = "class Dialog(QDialog):\n    def __init__(self):\n";
  // Text is collected from __init__ and the undecorated methods reached through self calls,
  // including calls within arguments but not those in nested functions. _a and _b call each other,
  // so a visited method must not be followed again. Widgets are recognised line by line and their
  // names compared as text: `cancel_ok.setToolTip` satisfies ok, while an annotated `self.ok:
  // QPushButton` keeps the annotation in its name and finds no match. One "no tooltip" comment
  // silences both widgets of its class.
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
  // Two untipped widgets give two identical lines, so the comparison also checks the number of
  // findings.
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-013", c.source), c.expected) << c.name;
  }
}

TEST(WidgetTooltip, ChecksFunctionsOutsideClasses) {
  // The finding is placed on the def, and an outer function includes the text of its nested ones,
  // so one untipped label is reported at both 1:1 and 2:5. A continued line starting with `=`
  // leaves the widget name empty, and an empty name is satisfied by a tooltip call on any object.
  // A function nested in a method belongs to a class and is not checked here.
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
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-013", c.source), c.expected) << c.name;
  }
}

TEST(WidgetTooltip, ChecksFileWidgetClassesInTheirScope) {
  const std::string fancy = "class Fancy(QWidget):\n    pass\n";
  // Here the finding is placed on the construction, and the tooltip must appear in the nearest
  // enclosing function, class body or module. A panel built in f at 4:5 is therefore reported
  // although the module sets a tooltip on the same name afterwards. The opt-out comment works at
  // the end of the construction line as well, and a class not defined in the file is ignored.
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
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of("TOL-013", c.source), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvar::testing
