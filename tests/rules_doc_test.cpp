// The rule reference (docs/rules.md) and the manual page against the real
// binary: every fenced example is run, so the documents cannot drift from
// what tolvar reports.
#include <gtest/gtest.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "rules/rule_table.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string SOURCE_ROOT = std::string(TOLVAR_FIXTURES) + "/../..";

// One fenced Python example: its role (reported, preferred or silenced), the
// relative path it is analysed under, and its text.
struct Example {
  std::string role;
  std::string path;
  std::string text;
};

// One "## TOL-NNN name" section of the reference.
struct RuleSection {
  std::string code;
  std::string name;
  std::string severity;
  std::vector<Example> examples;
  std::vector<std::string> switch_offs;  // the ```toml blocks
};

struct RulesDoc {
  std::string text;
  std::vector<RuleSection> sections;
};

// "python reported path=tests/test_x.py" gives the role and the path.
Example example_from_info(std::istringstream info) {
  Example example{"", "example.py", ""};
  std::string word;
  info >> word;  // the language
  while (info >> word) {
    if (word.starts_with("path=")) {
      example.path = word.substr(5);
    } else {
      example.role = word;
    }
  }
  return example;
}

RulesDoc parse_rules_doc(const std::string& text) {
  RulesDoc doc{text, {}};
  std::istringstream lines(text);
  std::string line;
  std::string info;
  std::string block;
  bool in_block = false;
  while (std::getline(lines, line)) {
    if (in_block) {
      if (line != "```") {
        block += line + "\n";
        continue;
      }
      in_block = false;
      if (doc.sections.empty()) continue;
      RuleSection& section = doc.sections.back();
      if (info.starts_with("toml")) {
        section.switch_offs.push_back(block);
      } else if (info.starts_with("python")) {
        Example example = example_from_info(std::istringstream(info));
        example.text = block;
        section.examples.push_back(example);
      }
    } else if (line.starts_with("```")) {
      in_block = true;
      info = line.substr(3);
      block.clear();
    } else if (line.starts_with("## ")) {
      const std::string heading = line.substr(3);
      const std::size_t space = heading.find(' ');
      doc.sections.push_back({heading.substr(0, space),
                              space == std::string::npos ? "" : heading.substr(space + 1),
                              "",
                              {},
                              {}});
    } else if (line.starts_with("**Severity:** ") && !doc.sections.empty()) {
      doc.sections.back().severity = line.substr(14);
    }
  }
  return doc;
}

const RulesDoc& rules_doc() {
  static const RulesDoc doc = parse_rules_doc(read_file(SOURCE_ROOT + "/docs/rules.md"));
  return doc;
}

const RuleSection* section_for(std::string_view code) {
  for (const RuleSection& section : rules_doc().sections) {
    if (section.code == code) return &section;
  }
  return nullptr;
}

struct Finding {
  std::string code;
  std::string severity;
};

struct Outcome {
  std::vector<Finding> findings;
  int status = -1;
};

// Runs tolvar on one example in a fresh directory, under the example's
// relative path so that the directory's own name plays no part, with the
// given .tolvar.toml (empty: the defaults, and no stray file above counts).
Outcome analyse_example(const Example& example, const std::string& config,
                        std::vector<std::string> args = {}) {
  TempDir dir;
  dir.write(".tolvar.toml", config);
  dir.write(example.path, example.text);
  RunOptions options;
  options.cwd = dir.path();
  args.insert(args.end(), {"--json", example.path});
  const RunResult result = run_tolvar(args, options);
  Outcome outcome;
  outcome.status = result.status;
  const nlohmann::json report = nlohmann::json::parse(result.out, nullptr, false);
  if (!report.is_array()) {
    ADD_FAILURE() << "not a JSON report: " << result.out << result.err;
    return outcome;
  }
  for (const nlohmann::json& entry : report) {
    outcome.findings.push_back({entry.value("code", ""), entry.value("severity", "")});
  }
  return outcome;
}

std::string codes_of(const Outcome& outcome) {
  std::string codes;
  for (const Finding& finding : outcome.findings) codes += finding.code + " ";
  return codes;
}

std::vector<Example> examples_with_role(const RuleSection& section, std::string_view role) {
  std::vector<Example> found;
  for (const Example& example : section.examples) {
    if (example.role == role) found.push_back(example);
  }
  return found;
}

TEST(RulesDoc, EveryRuleHasOneSectionWithItsNameSeverityAndIndexRow) {
  ASSERT_EQ(rules_doc().sections.size(), RULE_TABLE.size());
  for (std::size_t index = 0; index < RULE_TABLE.size(); ++index) {
    const RuleInfo& rule = RULE_TABLE[index];
    const RuleSection& section = rules_doc().sections[index];
    SCOPED_TRACE(std::string(rule.code));
    EXPECT_EQ(section.code, rule.code);
    EXPECT_EQ(section.name, rule.name);
    EXPECT_EQ(section.severity, severity_text(rule.severity));
    std::string anchor = section.code + "-" + section.name;
    for (char& c : anchor) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string row = "| [" + std::string(rule.code) + "](#" + anchor + ") | " +
                            std::string(rule.name) + " | " +
                            std::string(severity_text(rule.severity)) + " |";
    EXPECT_NE(rules_doc().text.find(row), std::string::npos) << row;
  }
}

class RuleExamples : public ::testing::TestWithParam<std::size_t> {
 protected:
  void SetUp() override {
    section_ = section_for(rule().code);
    ASSERT_NE(section_, nullptr) << "no section for " << rule().code;
  }
  const RuleInfo& rule() const { return RULE_TABLE[GetParam()]; }
  const RuleSection& section() const { return *section_; }

 private:
  const RuleSection* section_ = nullptr;
};

TEST_P(RuleExamples, EveryExampleHasAKnownRole) {
  for (const Example& example : section().examples) {
    EXPECT_TRUE(example.role == "reported" || example.role == "preferred" ||
                example.role == "silenced")
        << "example without a role:\n"
        << example.text;
  }
  EXPECT_FALSE(examples_with_role(section(), "reported").empty());
  EXPECT_FALSE(examples_with_role(section(), "preferred").empty());
  EXPECT_FALSE(examples_with_role(section(), "silenced").empty());
  EXPECT_EQ(section().switch_offs.size(), 1U);
}

TEST_P(RuleExamples, ReportedExampleGivesOnlyThisRuleWithItsSeverity) {
  const std::string severity(severity_text(rule().severity));
  for (const Example& example : examples_with_role(section(), "reported")) {
    const Outcome outcome = analyse_example(example, "");
    ASSERT_FALSE(outcome.findings.empty()) << example.text;
    for (const Finding& finding : outcome.findings) {
      EXPECT_EQ(finding.code, rule().code) << example.text;
      EXPECT_EQ(finding.severity, severity) << example.text;
    }
    EXPECT_EQ(outcome.status, rule().severity == Severity::Error ? 2 : 0);
  }
}

TEST_P(RuleExamples, PreferredAndSilencedExamplesAreClean) {
  for (const char* role : {"preferred", "silenced"}) {
    for (const Example& example : examples_with_role(section(), role)) {
      const Outcome outcome = analyse_example(example, "");
      EXPECT_EQ(codes_of(outcome), "") << role << " example:\n" << example.text;
      EXPECT_EQ(outcome.status, 0);
    }
  }
}

TEST_P(RuleExamples, SwitchOffSilencesTheReportedExampleUnlessStrict) {
  ASSERT_EQ(section().switch_offs.size(), 1U);
  const std::string& config = section().switch_offs.front();
  for (const Example& example : examples_with_role(section(), "reported")) {
    const Outcome off = analyse_example(example, config);
    EXPECT_EQ(codes_of(off), "") << config;
    EXPECT_EQ(off.status, 0);
    const Outcome strict = analyse_example(example, config, {"--strict"});
    ASSERT_FALSE(strict.findings.empty()) << config;
    EXPECT_EQ(strict.findings.front().code, rule().code);
  }
}

// Test names such as AllRules/RuleExamples.ReportedExample.../TOL_001.
std::string rule_test_name(const ::testing::TestParamInfo<std::size_t>& param_info) {
  std::string name(RULE_TABLE[param_info.param].code);
  name[3] = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(AllRules, RuleExamples,
                         ::testing::Range<std::size_t>(0, RULE_TABLE.size()), rule_test_name);

TEST(ManualPage, ListsEveryRuleWithNameAndSeverityAndTheBinaryVersion) {
  std::string page = read_file(SOURCE_ROOT + "/docs/tolvar.1");
  ASSERT_FALSE(page.empty());
  // Undo the roff escape of the hyphen so the texts read as in the program.
  for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) {
    page.erase(at, 1);
  }
  for (const RuleInfo& rule : RULE_TABLE) {
    const std::string entry = ".BR " + std::string(rule.code) + " \" " + std::string(rule.name) +
                              " (" + std::string(severity_text(rule.severity)) + ")\"";
    EXPECT_NE(page.find(entry), std::string::npos) << entry;
  }
  const RunResult version = run_tolvar({"--version"});
  ASSERT_TRUE(version.out.ends_with("\n"));
  const std::string title = "\"" + version.out.substr(0, version.out.size() - 1) + "\"";
  EXPECT_NE(page.find(".TH TOLVAR 1 "), std::string::npos);
  EXPECT_NE(page.find(title), std::string::npos) << title;
}

}  // namespace
}  // namespace tolvar::testing
