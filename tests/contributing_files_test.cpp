// Parsing only the import-root files that hold a searched name gives the
// same Qt model classes as parsing every file.
#include "facts/contributing_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "reference/qt_model_closure.h"
#include "source/discovery.h"
#include "source/syntax_tree.h"
#include "source/text.h"
#include "support/python_stdlib.h"

namespace tolvar {
namespace {

// Adds the classes and aliases of one text to records that may already hold those of other files,
// so calling it file after file builds one project. A text for which parse_source gives no tree
// adds nothing.
void append_records(std::string_view text, ProjectRecords& records) {
  const auto tree = parse_source(text);
  if (tree) collect_classes_and_aliases(root_node(*tree), text, records);
}

// Puts the names in byte order, which makes "C10" come before "C2"; the expected lists below are
// written in that order.
std::vector<std::string> sorted(const NameSet& names) {
  std::vector<std::string> list(names.begin(), names.end());
  std::sort(list.begin(), list.end());
  return list;
}

// Every file parsed, as the run once did; extra files must be valid UTF-8.
std::vector<std::string> every_file_closure(const std::vector<std::string>& analysed,
                                            const std::vector<std::string>& extra) {
  ProjectRecords records;
  for (const std::string& text : analysed) append_records(text, records);
  for (const std::string& text : extra) {
    if (is_valid_utf8(text)) append_records(text, records);
  }
  return sorted(close_qt_model_classes(records));
}

ModelClosure analysed_closure(const std::vector<std::string>& analysed) {
  ProjectRecords records;
  for (const std::string& text : analysed) append_records(text, records);
  ModelClosure closure;
  add_records(closure, records);
  return closure;
}

// `reads` counts calls of the reader, not distinct files, so a file fetched twice counts as two.
struct Searched {
  std::vector<std::string> members;
  std::size_t reads = 0;
};

Searched searched_closure(const std::vector<std::string>& analysed,
                          const std::vector<std::string>& extra) {
  ModelClosure closure = analysed_closure(analysed);
  Searched searched;
  // The reader reports success for every index, even for a text that is not valid UTF-8. Such a
  // text must therefore be dropped inside the search, or the result would differ from
  // every_file_closure, which checks it before parsing.
  close_over_extra_files(closure, extra.size(), [&](std::size_t index, std::string& text) {
    ++searched.reads;
    text = extra[index];
    return true;
  });
  searched.members = sorted(closure.members);
  return searched;
}

// Builds length + 1 files, each class but the last deriving from the one in the next file. For
// length 2 they are "class C2(C1)", "class C1(C0)" and "class C0(QAbstractItemModel)". The last
// file has the one link to Qt, so membership has to travel against the file order.
std::vector<std::string> newest_first_chain(int length) {
  std::vector<std::string> files;
  for (int i = length; i >= 1; --i) {
    files.push_back("class C" + std::to_string(i) + "(C" + std::to_string(i - 1) + "): pass\n");
  }
  files.push_back("class C0(QAbstractItemModel): pass\n");
  return files;
}

TEST(ContributingFiles, GeneratedQtProjects) {
  // An alias of a Qt base counts when a project class of that name is itself a model:
  // "QAbstractItemModel as Base" leaves Y out, while the class
  // QStandardItemModel(QAbstractItemModel) is a member and so brings in its alias S and then T.
  const struct {
    const char* name;
    std::vector<std::string> analysed;
    std::vector<std::string> extra;
    // The expected members hold alias names as well as classes. In the first case Base has a Qt
    // base, Mid is an alias of Base, Leaf derives from pkg.Mid, matched by its last part, and App
    // derives from Leaf: four names.
    std::vector<std::string> members;
  } cases[] = {
      {"chain through an alias and a dotted base, newest first, between files naming no class",
       {"class App(Leaf):\n    pass\n"},
       {"class Leaf(pkg.Mid): pass\n", "import os\n", "from models import Base as Mid\n",
        "\"\"\"Model views.\"\"\"\n", "class Base(QtCore.QAbstractTableModel): pass\n"},
       {"App", "Base", "Leaf", "Mid"}},
      {"an alias of a Qt model base makes no model base",
       {"class Y(Base): pass\n"},
       {"from PySide6.QtCore import QAbstractItemModel as Base\n"},
       {}},
      {"a model of the analysed files feeds the extra files",
       {"class M(QAbstractItemModel): pass\n"},
       {"class L(K): pass\n", "from x import N as K\n", "class N(M): pass\n"},
       {"K", "L", "M", "N"}},
      {"a class named like a Qt model base, and its alias",
       {},
       {"class T(S): pass\n", "from q import QStandardItemModel as S\n",
        "class QStandardItemModel(QAbstractItemModel): pass\n"},
       {"QStandardItemModel", "S", "T"}},
      {"a file that is not valid UTF-8 is left out",
       {"class Keep(Bad): pass\n"},
       {"class Bad(QAbstractItemModel): pass\n# \xFF\n"},
       {}},
      {"a chain through more files than the search rounds",
       {},
       newest_first_chain(12),
       {"C0", "C1", "C10", "C11", "C12", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"}},
  };
  for (const auto& c : cases) {
    // Each side is held against the written list, so a mistake common to both closures still
    // shows.
    EXPECT_EQ(every_file_closure(c.analysed, c.extra), c.members) << c.name;
    EXPECT_EQ(searched_closure(c.analysed, c.extra).members, c.members) << c.name;
  }
}

TEST(ContributingFiles, FilesNamingNothingAreReadOnce) {
  // None of these texts names M or a Qt base, so the first look brings up no new name to search
  // for, and the count must stay at one read per file.
  const std::vector<std::string> extra = {"import os\n", "class A(B): pass\n", "x = 'model'\n"};
  const Searched searched = searched_closure({"class M(QAbstractItemModel): pass\n"}, extra);
  EXPECT_EQ(searched.members, (std::vector<std::string>{"M"}));
  EXPECT_EQ(searched.reads, extra.size());
}

// Random projects: records spread over files, some analysed, some extra.
std::string random_file(std::mt19937& random) {
  static const std::vector<std::string> names = {
      "A", "B", "C", "D", "E", "pkg.A", "pkg.B", "QAbstractItemModel", "QtCore.QAbstractListModel"};
  const auto pick = [&] { return names[random() % names.size()]; };
  const auto bare = [&] {
    const std::string name = pick();
    // Without a dot rfind gives npos, and npos + 1 wraps to 0, so "A" stays whole; "pkg.A" becomes
    // "A".
    return name.substr(name.rfind('.') + 1);
  };
  std::string text;
  for (std::size_t line = random() % 4; line > 0; --line) {
    switch (random() % 3) {
      case 0:
        text += "class " + bare() + "(" + pick() + ", " + pick() + "):\n    pass\n";
        break;
      case 1:
        text += "from m import " + bare() + " as " + bare() + "\n";
        break;
      default:
        // This mentions a name without declaring or importing it, so a file can hold a searched
        // name and still add no record.
        text += "x = " + bare() + "\n";
        break;
    }
  }
  return text;
}

TEST(ContributingFiles, RandomProjects) {
  // The fixed seed lets a run be repeated with the same projects, so the round in a failure
  // message can be found again.
  std::mt19937 random(15);
  for (int round = 0; round < 1000; ++round) {
    std::vector<std::string> analysed, extra;
    for (std::size_t file = random() % 8; file > 0; --file) {
      (random() % 3 == 0 ? analysed : extra).push_back(random_file(random));
    }
    EXPECT_EQ(searched_closure(analysed, extra).members, every_file_closure(analysed, extra))
        << "round " << round;
  }
}

// One search kept across closures over other analysed records, as the
// language server keeps it across edits: each closure equals a fresh one.
TEST(ContributingFiles, KeptSearchFollowsChangingRecords) {
  std::mt19937 random(23);
  for (int project = 0; project < 200; ++project) {
    std::vector<std::string> extra;
    for (std::size_t file = random() % 8; file > 0; --file) extra.push_back(random_file(random));
    // Lives as long as `extra` stays the same, while the analysed texts change with each edit. A
    // name that was a member in an earlier edit must not linger: the expected closure is built
    // from nothing each time.
    ExtraFileSearch kept;
    for (int edit = 0; edit < 5; ++edit) {
      const std::vector<std::string> analysed = {random_file(random), random_file(random)};
      ModelClosure closure = analysed_closure(analysed);
      close_over_extra_files(closure, kept, extra.size(),
                             [&](std::size_t index, std::string& text) {
                               text = extra[index];
                               return true;
                             });
      EXPECT_EQ(sorted(closure.members), every_file_closure(analysed, extra))
          << "project " << project << ", edit " << edit;
    }
  }
}

TEST(ContributingFiles, KeptSearchReadsNothingWithoutNewNames) {
  const std::vector<std::string> extra = {"class N(M): pass\n", "import os\n"};
  ExtraFileSearch kept;
  std::size_t reads = 0;
  const auto read = [&](std::size_t index, std::string& text) {
    ++reads;
    text = extra[index];
    return true;
  };
  ModelClosure first = analysed_closure({"class M(QAbstractItemModel): pass\n"});
  close_over_extra_files(first, kept, extra.size(), read);
  EXPECT_EQ(sorted(first.members), (std::vector<std::string>{"M", "N"}));
  const std::size_t first_reads = reads;

  // The same model under an edited file: no name that was not searched yet.
  ModelClosure second = analysed_closure({"class M(QAbstractItemModel):\n    x = 1\n"});
  close_over_extra_files(second, kept, extra.size(), read);
  // This closure started from M alone, and no file is read again, so N has to come from what
  // `kept` holds.
  EXPECT_EQ(sorted(second.members), (std::vector<std::string>{"M", "N"}));
  EXPECT_EQ(reads, first_reads);
}

// The standard library and the fixtures as import roots, with analysed
// models named like common standard library classes so that the closure
// runs through many of its files.
TEST(ContributingFiles, StandardLibraryAndFixturesAsImportRoots) {
  std::vector<std::string> roots = testing::stdlib_paths();
  if (roots.empty()) GTEST_SKIP() << "no Python standard library found with python3 sysconfig";
  roots.push_back(TOLVAR_FIXTURES);
  // Python classes that write object, Error or Node as their base become models by name alone, and
  // their own subclasses follow.
  const std::vector<std::string> analysed = {
      "class Error(QAbstractItemModel): pass\n"
      "class Node(QStandardItemModel): pass\n"
      "class object(QSortFilterProxyModel): pass\n"};

  std::vector<std::string> paths;
  for (const std::string& root : roots) {
    for (std::string& path : collect_python_files(root)) paths.push_back(std::move(path));
  }
  std::vector<std::string> extra;
  for (SourceFile& file : read_source_files(paths, ReadFailures::Ignore)) {
    extra.push_back(std::move(file.text));
  }
  const std::vector<std::string> expected = every_file_closure(analysed, extra);
  // The analysed texts give three classes, so a larger result shows that the roots really took
  // part; two near-empty closures would also be equal.
  EXPECT_GT(expected.size(), 100U);

  ModelClosure closure = analysed_closure(analysed);
  close_over_import_roots(closure, roots);
  EXPECT_EQ(sorted(closure.members), expected);
}

}  // namespace
}  // namespace tolvar
