// Golden files: the exact report bytes of the binary on a fixture tree that
// gives every rule a finding.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "report/report.h"
#include "rules/rule_table.h"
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
  expect_golden(result.out, "golden.expected.txt");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 2);
}

TEST(Golden, JsonReport) {
  const RunResult result = run_on_golden_tree({"--json"});
  expect_golden(result.out, "golden.expected.json");
  EXPECT_EQ(result.status, 2);
}

// The golden tree is where a new rule shows its report: it must keep a
// finding for every rule of the table.
TEST(Golden, TreeReportsEveryRule) {
  const RunResult result = run_on_golden_tree({"--json"});
  const auto report = nlohmann::json::parse(result.out, nullptr, false);
  ASSERT_TRUE(report.is_array()) << result.out;
  std::set<std::string> codes;
  for (const auto& finding : report) codes.insert(finding["code"].get<std::string>());
  for (const RuleInfo& rule : RULE_TABLE)
    EXPECT_TRUE(codes.contains(std::string(rule.code))) << rule.code;
}

TEST(Golden, StrictWithHeaderChangesNeitherFindingsNorSeverities) {
  const RunResult result = run_on_golden_tree({"--strict", "--include-header"});
  if (updating_golden()) return;
  EXPECT_EQ(result.out,
            std::string(GUIDANCE_HEADER) + read_file(FIXTURES + "/golden.expected.txt"));
  EXPECT_EQ(result.status, 2);
}

}  // namespace
}  // namespace tolvar::testing
