// Reports of parts merged into one, and tolvar run in parts side by side
// (--jobs): both must give exactly the report and status of one run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// A chain of Qt model classes through every file, so that each part needs
// the others' classes; a class beside a named file that one run never reads;
// a base class that only the user's PYTHONPATH holds; and a file named twice.
class Parts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("pkg/m0.py",
               "from PySide6.QtCore import QAbstractListModel\n\n\n"
               "class M0(QAbstractListModel):\n"
               "    def __init__(self, parent):\n        super().__init__(parent)\n");
    for (int i = 1; i < 8; ++i) {
      const std::string n = std::to_string(i);
      const std::string previous = std::to_string(i - 1);
      dir_.write("pkg/m" + n + ".py", "from pkg.m" + previous + " import M" + previous +
                                          "\n\n\nclass M" + n + "(M" + previous +
                                          "):\n    pass\n\n\ndef f" + n + "(v):\n    assert v\n");
    }
    dir_.write("pkg/u.py", "from base2 import Base2\n\n\nclass U(Base2):\n    pass\n");
    dir_.write("extra/base2.py",
               "from PySide6.QtCore import QAbstractTableModel\n\n\n"
               "class Base2(QAbstractTableModel):\n    pass\n");
    dir_.write("loose/hidden.py",
               "from PySide6.QtCore import QAbstractListModel\n\n\n"
               "class Hidden(QAbstractListModel):\n    pass\n");
    dir_.write("loose/y.py", "from hidden import Hidden\n\n\nclass Y(Hidden):\n    pass\n");
  }
  RunOptions options() const {
    RunOptions run;
    run.cwd = dir_.path();
    run.pythonpath = "extra";
    run.environment = {"GITHUB_STEP_SUMMARY", "NO_COLOR"};
    return run;
  }
  RunResult report(const std::vector<std::string>& args) const {
    return run_program(TOLVAR_REPORT_BINARY, args, options());
  }
  const std::vector<std::string> paths_ = {"pkg", "loose/y.py", "pkg/m3.py", "missing.py"};
  TempDir dir_;
};

TEST_F(Parts, JobsGiveOneRunsReportAndStatus) {
  std::vector<std::string> tolvar_args{"--json"};
  tolvar_args.insert(tolvar_args.end(), paths_.begin(), paths_.end());
  const RunResult one = run_tolvar(tolvar_args, options());
  ASSERT_NE(one.out.find("\"path\": \"pkg/m7.py\""), std::string::npos) << one.out;
  ASSERT_NE(one.out.find("\"path\": \"pkg/u.py\""), std::string::npos);
  ASSERT_EQ(one.out.find("loose/y.py"), std::string::npos);
  std::vector<std::string> text_args(paths_);
  const RunResult one_text = run_tolvar(text_args, options());
  for (const std::string jobs : {"1", "2", "3", "4"}) {
    std::vector<std::string> args{"--format", "json", "--jobs", jobs, "--"};
    args.insert(args.end(), paths_.begin(), paths_.end());
    const RunResult merged = report(args);
    EXPECT_EQ(merged.out, one.out) << jobs;
    EXPECT_EQ(merged.status, one.status) << jobs;
    EXPECT_NE(merged.err.find("tolvar: cannot read missing.py"), std::string::npos) << jobs;
    args[1] = "text";
    EXPECT_EQ(report(args).out, one_text.out) << jobs;
  }
}

TEST_F(Parts, MergedReportsOfPartsAreOneRunsReport) {
  const RunResult one = run_tolvar({"--json", "pkg", "loose/y.py"}, options());
  // Each part sees every analysed file through PYTHONPATH, after the user's.
  RunOptions part = options();
  part.pythonpath = "extra:pkg:loose/y.py";
  const std::vector<std::vector<std::string>> parts = {
      {"pkg/m0.py", "pkg/m4.py", "pkg/u.py"},
      {"pkg/m1.py", "pkg/m5.py", "loose/y.py"},
      {"pkg/m2.py", "pkg/m6.py", "pkg/m7.py", "pkg/m3.py"},
      {"pkg/m3.py"},  // a file in two parts is reported once
  };
  std::vector<std::string> merge{"--format", "json"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), parts[i].begin(), parts[i].end());
    const std::string file = "part" + std::to_string(i) + ".json";
    dir_.write(file, run_tolvar(args, part).out);
    merge.push_back(file);
  }
  const RunResult merged = report(merge);
  EXPECT_EQ(merged.out, one.out);
  EXPECT_EQ(merged.err, "");
  EXPECT_EQ(merged.status, 0);
}

TEST_F(Parts, StandardInputIsReadOnce) {
  const RunResult twice = report({"--format", "json", "-", "-"});
  EXPECT_EQ(twice.out, "");
  EXPECT_NE(twice.err.find("standard input (-) can be read only once"), std::string::npos);
  EXPECT_EQ(twice.status, 2);
}

}  // namespace
}  // namespace tolvar::testing
