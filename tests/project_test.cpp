// The project stage through the Project: which files wait for it, what their
// notes are decided with, and when the import roots are searched.
#include "analysis/project.h"

#include <gtest/gtest.h>

#include "source/syntax_tree.h"
#include "support/analyse.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

ProjectSettings strict_with_roots(std::vector<std::string> import_roots) {
  return ProjectSettings{.config = {}, .enabled = every_rule(), .import_roots = import_roots};
}

// A file that noted nothing is settled at once with its tree; the noted ones
// wait for the stage, decided with the classes of every file.
TEST(Project, FilesWithNotesWaitForTheStage) {
  Project project(strict_with_roots({}));
  const std::vector<SourceFile> files = {
      {"a.py", "class A(B):\n    pass\n"},
      {"b.py", "class B(QAbstractItemModel):\n    pass\n"},
      {"c.py", "x = 1\n"},
  };
  std::string settled;
  project.analyse_files(files, [&](std::size_t index, FileAnalysis& analysis,
                                   std::optional<SyntaxTree> tree, const ProjectView& facts) {
    settled += files[index].path + (tree ? " with its tree" : "") + ", " +
               std::to_string(facts.qt_model_classes.size()) + " classes\n" +
               summarize(analysis.findings);
  });
  const std::string tol014 =
      " TOL-014 Qt model subclass initializer must accept parent and forward it to "
      "super().__init__()\n";
  EXPECT_EQ(settled,
            "c.py with its tree, 0 classes\n"
            "a.py, 2 classes\n1:1" +
                tol014 + "b.py, 2 classes\n1:1" + tol014);
}

// The import roots are searched only for a decision that the project's own
// classes leave open: a file written under a root after a settled decision
// still counts for the first open one, since nothing was searched before it.
TEST(Project, ImportRootsWaitForAnOpenDecision) {
  TempDir dir;
  dir.write("root/other.py", "x = 1\n");
  Project project(strict_with_roots({dir.path() + "/root"}));
  const auto analyse = [&](const std::string& path, const std::string& text) {
    const SourceFile file{path, text};
    const auto tree = parse_source(file.text);
    return summarize(project.analyse_document(file, root_node(*tree)).findings);
  };
  const std::string tol014 =
      "1:1 TOL-014 Qt model subclass initializer must accept parent and forward it to "
      "super().__init__()\n";

  EXPECT_EQ(analyse("settled.py", "class S(QAbstractItemModel):\n    pass\n"), tol014);
  dir.write("root/far.py", "class Far(QAbstractItemModel):\n    pass\n");
  EXPECT_EQ(analyse("open.py", "class O(Far):\n    pass\n"), tol014);
}

}  // namespace
}  // namespace tolvar::testing
