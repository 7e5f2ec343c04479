// The places outside the rule table that follow it (scripts/new-rule keeps
// them): the number of rules and the last code in the README, the manual page,
// the rule reference and the pre-commit hook; and one check file under
// src/rules/checks/ and one test file under tests/rules/ per rule, named like
// the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "rules/rule_table.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string SOURCE_ROOT = std::string(TOLVAR_FIXTURES) + "/../..";

// "fourteen" for 14, "twenty-one" for 21; enough for any table this size.
std::string number_in_words(std::size_t number) {
  static const char* const SMALL[] = {"zero",    "one",     "two",       "three",    "four",
                                      "five",    "six",     "seven",     "eight",    "nine",
                                      "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                      "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  static const char* const TENS[] = {"",      "",      "twenty",  "thirty", "forty",
                                     "fifty", "sixty", "seventy", "eighty", "ninety"};
  if (number < 20) return SMALL[number];
  std::string words = TENS[number / 10 % 10];
  if (number % 10 != 0) words.append("-").append(SMALL[number % 10]);
  return words;
}

// The text as its reader sees it: roff's escaped hyphens and font macros and
// Markdown's code quotes fall away, and line breaks become spaces, so that
// "fourteen\nhouse\-style rules" reads "fourteen house-style rules".
std::string plain_text(const std::string& text) {
  std::string plain = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  plain = std::regex_replace(plain, std::regex(R"((^|\n)\.BR? )"), "$1");
  plain = std::regex_replace(plain, std::regex("`"), "");
  return std::regex_replace(plain, std::regex(R"(\s+)"), " ");
}

bool is_a_number(const std::string& word) {
  if (!word.empty() &&
      std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    return true;
  for (std::size_t n = 0; n < 100; ++n) {
    if (word == number_in_words(n)) return true;
  }
  return false;
}

struct Mentions {
  std::vector<std::string> counts;      // N of each "N rules" or "N house-style rules"
  std::vector<std::string> last_codes;  // TOL-NNN of each "TOL-001 to TOL-NNN"
};

Mentions mentions_in(const std::string& plain) {
  static const std::regex COUNT(R"(([A-Za-z0-9-]+) (?:house-style )?rules\b)");
  static const std::regex RANGE(R"(TOL-001 to (TOL-[0-9]+))");
  Mentions mentions;
  for (std::sregex_iterator it(plain.begin(), plain.end(), COUNT), end; it != end; ++it) {
    std::string word = (*it)[1];
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (is_a_number(word)) mentions.counts.push_back(word);
  }
  for (std::sregex_iterator it(plain.begin(), plain.end(), RANGE), end; it != end; ++it) {
    mentions.last_codes.push_back((*it)[1]);
  }
  return mentions;
}

TEST(RuleBookkeeping, PlainTextFindsTheMentionsThroughMarkup) {
  const Mentions roff = mentions_in(
      plain_text("applies Fourteen\nhouse\\-style rules,\n.B TOL\\-001\nto\n.BR TOL\\-014 .\n"
                 "Both rules.\n"));
  EXPECT_EQ(roff.counts, std::vector<std::string>{"fourteen"});
  EXPECT_EQ(roff.last_codes, std::vector<std::string>{"TOL-014"});
  const Mentions markdown = mentions_in(plain_text("has 15 rules (`TOL-001` to `TOL-015`)"));
  EXPECT_EQ(markdown.counts, std::vector<std::string>{"15"});
  EXPECT_EQ(markdown.last_codes, std::vector<std::string>{"TOL-015"});
}

// A file that names the number of rules or the last code names the table's.
TEST(RuleBookkeeping, CountAndLastCodeFollowTheRuleTable) {
  const std::string count_in_words = number_in_words(RULE_COUNT);
  const std::string count_in_digits = std::to_string(RULE_COUNT);
  const std::string last_code(RULE_TABLE.back().code);
  const struct {
    const char* file;
    bool names_count;
    bool names_last_code;
  } files[] = {
      {"README.md", true, true},
      {"docs/tolvar.1", true, true},
      {"docs/rules.md", true, false},
      {".pre-commit-hooks.yaml", false, true},
  };
  for (const auto& f : files) {
    const Mentions mentions = mentions_in(plain_text(read_file(SOURCE_ROOT + "/" + f.file)));
    EXPECT_EQ(!mentions.counts.empty(), f.names_count) << f.file;
    for (const std::string& count : mentions.counts) {
      EXPECT_TRUE(count == count_in_words || count == count_in_digits)
          << f.file << " says " << count << " rules; the table has " << RULE_COUNT;
    }
    EXPECT_EQ(!mentions.last_codes.empty(), f.names_last_code) << f.file;
    for (const std::string& code : mentions.last_codes) EXPECT_EQ(code, last_code) << f.file;
  }
}

// The stems of the files in `folder` that end in `suffix`, without it.
std::set<std::string> stems(const std::string& folder, const std::string& suffix) {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(SOURCE_ROOT + "/" + folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(suffix)) found.insert(name.substr(0, name.size() - suffix.size()));
  }
  return found;
}

TEST(RuleBookkeeping, EachRuleHasOneCheckFileAndOneTestFileNamedLikeIt) {
  std::set<std::string> rule_names;
  for (const RuleInfo& rule : RULE_TABLE) {
    std::string name(rule.name);
    std::replace(name.begin(), name.end(), '-', '_');
    rule_names.insert(name);
  }
  EXPECT_EQ(stems("src/rules/checks", ".cpp"), rule_names);
  EXPECT_EQ(stems("tests/rules", "_test.cpp"), rule_names);
}

}  // namespace
}  // namespace tolvar::testing
