// The CI problem matcher (.github/tolvar-problem-matcher.json) against the
// real text report: every first line of a finding matches, with the groups
// giving the same fields as the JSON report; nothing else matches.

// GCC 12 with the sanitizers warns, wrongly, that std::function members inside
// <regex> may be used uninitialized; the pragma must precede every include.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string SOURCE_ROOT = std::string(TOLVAR_FIXTURES) + "/../..";

// The matcher's one pattern: the compiled expression and, for each field of a
// finding, the group that holds it.
struct Matcher {
  std::regex expression;
  nlohmann::json groups;  // "file", "line", ... to group numbers
};

Matcher load_matcher() {
  const nlohmann::json document =
      nlohmann::json::parse(read_file(SOURCE_ROOT + "/.github/tolvar-problem-matcher.json"));
  const nlohmann::json& matcher = document.at("problemMatcher").at(0);
  EXPECT_EQ(matcher.at("owner"), "tolvar");
  const nlohmann::json& pattern = matcher.at("pattern").at(0);
  return {std::regex(pattern.at("regexp").get<std::string>(), std::regex::ECMAScript), pattern};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string group(const Matcher& matcher, const std::smatch& match, const char* field) {
  return match[matcher.groups.at(field).get<std::size_t>()].str();
}

// Checks the text report against the JSON report of the same run: the first
// line of each finding matches with the right groups, its second line does
// not, and lines before the findings (the header) do not either.
void expect_matcher_reads_report(const std::vector<std::string>& args, const RunOptions& options) {
  const Matcher matcher = load_matcher();
  std::vector<std::string> text_args = args;
  text_args.push_back("--include-header");
  const std::vector<std::string> lines = lines_of(run_tolvar(text_args, options).out);
  std::vector<std::string> json_args = args;
  json_args.push_back("--json");
  const nlohmann::json findings = nlohmann::json::parse(run_tolvar(json_args, options).out);
  ASSERT_FALSE(findings.empty());
  ASSERT_GE(lines.size(), 2 * findings.size());

  const std::size_t header_lines = lines.size() - 2 * findings.size();
  EXPECT_EQ(header_lines, 6U);
  for (std::size_t index = 0; index < header_lines; ++index) {
    EXPECT_FALSE(std::regex_search(lines[index], matcher.expression)) << lines[index];
  }
  for (std::size_t index = 0; index < findings.size(); ++index) {
    const nlohmann::json& finding = findings[index];
    const std::string& first = lines[header_lines + 2 * index];
    const std::string& second = lines[header_lines + 2 * index + 1];
    std::smatch match;
    ASSERT_TRUE(std::regex_search(first, match, matcher.expression)) << first;
    EXPECT_EQ(group(matcher, match, "file"), finding.at("path")) << first;
    EXPECT_EQ(group(matcher, match, "line"), finding.at("line").dump()) << first;
    EXPECT_EQ(group(matcher, match, "column"), finding.at("column").dump()) << first;
    EXPECT_EQ(group(matcher, match, "code"), finding.at("code")) << first;
    EXPECT_EQ(group(matcher, match, "message"), finding.at("message")) << first;
    EXPECT_EQ(group(matcher, match, "severity"), finding.at("severity")) << first;
    EXPECT_TRUE(second.starts_with("  recommendation: ")) << second;
    EXPECT_FALSE(std::regex_search(second, matcher.expression)) << second;
  }
}

TEST(ProblemMatcher, ReadsEveryFindingOfTheGoldenTree) {
  RunOptions options;
  options.cwd = std::string(TOLVAR_FIXTURES) + "/golden";
  expect_matcher_reads_report({}, options);
}

TEST(ProblemMatcher, KeepsPathsThatLookLikeAFindingWhole) {
  const std::vector<std::string> paths = {"a:1:2/app.py", "x:3:4: TOL-001 - m [error]/app.py",
                                          "with space/app.py"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    TempDir dir;
    dir.write(path, "def check(value):\n    assert value\n");
    RunOptions options;
    options.cwd = dir.path();
    expect_matcher_reads_report({path}, options);
  }
}

}  // namespace
}  // namespace tolvar::testing
