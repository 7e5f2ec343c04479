// The rule reference's examples through the engine: for the rules whose fix
// is exact, fixing the "reported" example gives exactly the "preferred" one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fix/fix_support.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

struct Pair {
  std::string path = "example.py";
  std::string reported;
  std::string preferred;
};

// The first fenced block of `role` in the code's section: its text, and the
// path its info string names.
std::string block_of(const std::string& section, const std::string& role, std::string& path) {
  std::istringstream lines(section);
  std::string line;
  std::string block;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (inside && line == "```") return block;
    if (inside) {
      block += line + "\n";
    } else if (line.starts_with("```python " + role)) {
      inside = true;
      const std::size_t at = line.find("path=");
      if (at != std::string::npos) path = line.substr(at + 5);
    }
  }
  return {};
}

Pair examples_of(const std::string& doc, const std::string& code) {
  const std::size_t start = doc.find("\n## " + code);
  const std::size_t end = doc.find("\n## ", start + 1);
  const std::string section = doc.substr(start, end - start);
  Pair pair;
  pair.reported = block_of(section, "reported", pair.path);
  pair.preferred = block_of(section, "preferred", pair.path);
  return pair;
}

TEST(RulesDocFixes, ReportedExampleFixedIsThePreferredOne) {
  const std::string doc = read_file(std::string(TOLVAR_FIXTURES) + "/../../docs/rules.md");
  for (const char* code :
       {"TOL-004", "TOL-005", "TOL-006", "TOL-007", "TOL-008", "TOL-009", "TOL-011"}) {
    SCOPED_TRACE(code);
    const Pair pair = examples_of(doc, code);
    ASSERT_FALSE(pair.reported.empty());
    ASSERT_FALSE(pair.preferred.empty());
    // The examples are written for Python 3.10 and later.
    EXPECT_EQ(fix_snippet(pair.reported, {pair.path, true, PythonVersion{3, 10}}).text,
              pair.preferred);
  }
}

}  // namespace
}  // namespace tolvar::testing
