// Project facts: base names, class and import records, the Qt model closure
// and the per-file return types and widget classes.
#include <gtest/gtest.h>

#include <algorithm>

#include "facts/project_facts.h"
#include "reference/qt_model_closure.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// Puts a bar after the last name too, so that no names ("") and one empty name ("|") give
// different texts.
std::string joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::string_view name : names) text.append(name).append("|");
  return text;
}

// All brackets at either end of the text come off, which is why "((A), (B))" leaves "A)" and "(B".
// The rest splits at commas, and each entry keeps what follows its last dot, without blanks. In "(
// a . b ,, c. )" the second entry is empty and nothing follows the dot of the third, so only b
// stays.
TEST(ProjectFacts, BaseNames) {
  const struct {
    const char* superclasses;
    const char* names;
  } cases[] = {
      {"(QtCore.QAbstractItemModel, Mixin)", "QAbstractItemModel|Mixin|"},
      {"(metaclass=Meta)", "metaclass=Meta|"},
      {"(metaclass=abc.ABCMeta)", "ABCMeta|"},
      {"(Generic[T])", "Generic[T]|"},
      {"()", ""},
      {"((A), (B))", "A)|(B|"},
      {"( a . b ,, c. )", "b|"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(joined(base_names(c.superclasses)), c.names) << c.superclasses;
}

// Gathers all texts into one set of records, in the order given, like the files of one project.
// The trees are gone when a test reads the records.
ProjectRecords records_of(const std::vector<std::string>& files) {
  ProjectRecords records;
  for (const std::string& text : files) {
    const auto tree = parse_source(text);
    collect_classes_and_aliases(root_node(*tree), text, records);
  }
  return records;
}

TEST(ProjectFacts, ImportAliasesFromFromImports) {
  const ProjectRecords records = records_of({
      "from m import A as B, C\n"
      "from m import *\n"
      "from m import(x, y)\n"
      "import q as r\n"
      "def f():\n    from m import (\n        a,\n        b as c,\n    )\n",
  });
  std::string text;
  for (const ImportAlias& alias : records.aliases) text += alias.name + ">" + alias.alias + " ";
  EXPECT_EQ(text, "A>B C>C *>* a>a b>c ");
}

std::vector<std::string> sorted(const NameSet& names) {
  std::vector<std::string> list(names.begin(), names.end());
  std::sort(list.begin(), list.end());
  return list;
}

// P, N and M lie in files ordered from subclass to base, so the closure cannot rely on reading a
// base first. TM is in the result as an alias of TableModel, and X through it. Y stays out
// although its base is an alias of a Qt class, and Z because its base only begins like one.
TEST(ProjectFacts, QtModelClosureAcrossFilesAndAliases) {
  const ProjectRecords records = records_of({
      "class P(N): pass\n",
      "from models import TableModel as TM\nclass X(pkg.TM): pass\n",
      "class N(M): pass\nclass TableModel(QtCore.QAbstractTableModel): pass\n",
      "class M(QAbstractItemModel):\n    class Inner(QSortFilterProxyModel): pass\n",
      "from PySide6.QtCore import QAbstractItemModel as Base\nclass Y(Base): pass\n"
      "class Z(QAbstractItemModelX): pass\nclass W: pass\n",
  });
  EXPECT_EQ(sorted(close_qt_model_classes(records)),
            (std::vector<std::string>{"Inner", "M", "N", "P", "TM", "TableModel", "X"}));
}

TEST(ProjectFacts, FileFactsComeFromOneTree) {
  const std::string text =
      "def load() -> int: ...\n"
      "class A(QtWidgets.QFrame):\n"
      "    def load(self) -> str | None: ...\n"
      "    def plain(self): ...\n"
      "class B(QFrame): ...\n"
      "class C(MyWidgetBase):\n"
      "    def quoted() -> \"Foo\": ...\n";
  const auto tree = parse_source(text);
  ProjectRecords records;
  const FileFacts facts = collect_facts_and_records(root_node(*tree), text, records);
  const ReturnTypes& types = facts.return_types;
  // Both definitions of load share one entry, where the later one wins, and plain has no
  // annotation to record.
  EXPECT_EQ(types.size(), 2u);
  EXPECT_EQ(types.at("load"), "str | None");
  EXPECT_EQ(types.at("quoted"), "\"Foo\"");
  EXPECT_EQ(sorted(facts.widget_classes), (std::vector<std::string>{"A", "C"}));
}

// The language server merges statements' facts into a file's and compares a
// statement's facts across an edit: both must see every member.
TEST(ProjectFacts, FileFactsMergeWithTheLaterDefinitionWinning) {
  FileFacts file{{{"load", "int"}, {"save", "None"}}, {"A"}};
  const FileFacts later{{{"load", "str"}, {"read", "bytes"}}, {"A", "B"}};
  file.add(later);
  EXPECT_EQ(file, (FileFacts{{{"load", "str"}, {"save", "None"}, {"read", "bytes"}}, {"A", "B"}}));
  // This and the next value each differ from the merged facts in one member, so a comparison that
  // skipped that member would fail.
  EXPECT_NE(file, (FileFacts{file.return_types, {"A"}}));
  EXPECT_NE(file, (FileFacts{{{"load", "str"}}, file.widget_classes}));

  ProjectRecords records{{{"A", {"QFrame"}}}, {{"QFrame", "Frame"}}};
  records.add(ProjectRecords{{{"B", {"A"}}}, {{"QFrame", "F"}}});
  EXPECT_EQ(records, (ProjectRecords{{{"A", {"QFrame"}}, {"B", {"A"}}},
                                     {{"QFrame", "Frame"}, {"QFrame", "F"}}}));
}

}  // namespace
}  // namespace tolvar
