// Golden files: the exact report bytes of the binary on a fixture tree that
// gives every rule a finding.
#include <gtest/gtest.h>

#include "report/report.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string FIXTURES = TOLVAR_FIXTURES;

RunResult run_on_golden_tree(const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = FIXTURES + "/golden";
  return run_tolvar(args, options);
}

TEST(Golden, TextReport) {
  const RunResult result = run_on_golden_tree({});
  EXPECT_EQ(result.out, read_file(FIXTURES + "/golden.expected.txt"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 2);
}

TEST(Golden, JsonReport) {
  const RunResult result = run_on_golden_tree({"--json"});
  EXPECT_EQ(result.out, read_file(FIXTURES + "/golden.expected.json"));
  EXPECT_EQ(result.status, 2);
}

TEST(Golden, StrictWithHeaderChangesNeitherFindingsNorSeverities) {
  const RunResult result = run_on_golden_tree({"--strict", "--include-header"});
  EXPECT_EQ(result.out,
            std::string(GUIDANCE_HEADER) + read_file(FIXTURES + "/golden.expected.txt"));
  EXPECT_EQ(result.status, 2);
}

}  // namespace
}  // namespace tolvar::testing
