// The README's fix table and the tolvar-fix manual page against the fix
// registry: a row, and an entry, per registered generator, with its rule and
// class, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixes/fix_registry.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

const std::string SOURCE_ROOT = std::string(TOLVAR_FIXTURES) + "/../..";

using RuleClass = std::pair<std::string, std::string>;  // TOL-NNN, safe or unsafe

std::vector<RuleClass> sorted(std::vector<RuleClass> list) {
  std::sort(list.begin(), list.end());
  return list;
}

std::vector<RuleClass> registered() {
  std::vector<RuleClass> list;
  for (const FixEntry& entry : FIX_GENERATORS) {
    list.emplace_back(rule_info(entry.rule).code,
                      entry.safety == FixSafety::Safe ? "safe" : "unsafe");
  }
  return sorted(list);
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the table headed "| rule | fix | class |": the code quoted in
// the first cell and the text of the last one.
std::vector<RuleClass> readme_rows(const std::string& text) {
  std::istringstream lines(text.substr(text.find("\n| rule | fix | class |\n") + 1));
  std::string line;
  std::getline(lines, line);  // the header
  std::getline(lines, line);  // its rule
  std::vector<RuleClass> rows;
  while (std::getline(lines, line) && line.starts_with("| ")) {
    const std::size_t code = line.find('`') + 1;
    const std::size_t last = line.rfind('|', line.size() - 2) + 1;
    rows.emplace_back(line.substr(code, line.find('`', code) - code),
                      trimmed(line.substr(last, line.size() - 1 - last)));
  }
  return sorted(rows);
}

// The ".TP" entries ".B TOL\-NNN" after the paragraphs that open with
// ".B Safe" and ".B Unsafe", up to the next section.
std::vector<RuleClass> manual_entries(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::string previous;
  std::string safety;
  std::vector<RuleClass> entries;
  for (; std::getline(lines, line); previous = line) {
    if (line == ".B Safe" || line == ".B Unsafe") {
      safety = line == ".B Safe" ? "safe" : "unsafe";
    } else if (line.starts_with(".SH ") && !safety.empty()) {
      break;
    } else if (!safety.empty() && previous == ".TP" && line.starts_with(".B TOL\\-")) {
      entries.emplace_back("TOL-" + line.substr(8), safety);
    }
  }
  return sorted(entries);
}

TEST(FixDocs, ReadTheTableRowsAndTheManualEntries) {
  const std::string readme =
      "text\n\n| rule | fix | class |\n|---|---|---|\n"
      "| `TOL-005` | `a: int = f()` becomes `a = f()` \\| kept | safe |\n"
      "| `TOL-003` | moved | safe in a function, unsafe elsewhere |\n\nSafe fixes | safe |\n";
  EXPECT_EQ(readme_rows(readme),
            (std::vector<RuleClass>{{"TOL-003", "safe in a function, unsafe elsewhere"},
                                    {"TOL-005", "safe"}}));
  const std::string manual =
      ".SH DESCRIPTION\n.TP\n.B TOL\\-001\nbefore.\n.PP\n.B Safe\nfixes:\n.TP\n.B TOL\\-004\n"
      "text\n.B TOL\\-009\n.PP\n.B Unsafe\nfixes:\n.TP\n.B TOL\\-008\ntext.\n"
      ".SH OPTIONS\n.TP\n.B TOL\\-010\n";
  EXPECT_EQ(manual_entries(manual),
            (std::vector<RuleClass>{{"TOL-004", "safe"}, {"TOL-008", "unsafe"}}));
}

TEST(FixDocs, ReadmeTableListsEveryRegisteredFix) {
  EXPECT_EQ(readme_rows(read_file(SOURCE_ROOT + "/README.md")), registered());
}

TEST(FixDocs, ManualPageListsEveryRegisteredFix) {
  EXPECT_EQ(manual_entries(read_file(SOURCE_ROOT + "/docs/tolvar-fix.1")), registered());
}

}  // namespace
}  // namespace tolvar::testing
