// The Python target that the fixes read: the --target-version text, and the
// oldest version a pyproject.toml's requires-python admits.
#include "config/python_target.h"

#include <gtest/gtest.h>

namespace tolvar::testing {
namespace {

using Version = std::optional<PythonVersion>;

// A specifier's comma-separated clauses must all hold, so the highest lower bound wins:
// ">=3.6,>=3.9" gives 3.9. Only major and minor are kept, so "~=3.8.1" gives 3.8, and a missing
// minor counts as 0. One malformed clause voids the whole text: ">=3.8," gives nullopt despite its
// valid first part.
TEST(PythonTarget, OldestAdmittedIsTheHighestLowerBound) {
  const std::pair<const char*, Version> cases[] = {
      {">=3.7", PythonVersion{3, 7}},
      {">=3.7,<4", PythonVersion{3, 7}},
      {" >= 3.8 , != 3.9.* ", PythonVersion{3, 8}},
      {"~=3.8.1", PythonVersion{3, 8}},
      {">3.9", PythonVersion{3, 9}},  // 3.9.1 is above 3.9
      {"==3.10.*", PythonVersion{3, 10}},
      {">=3.11.2rc1", PythonVersion{3, 11}},
      {">=3.6,>=3.9", PythonVersion{3, 9}},
      {">=3", PythonVersion{3, 0}},
      {"<4", std::nullopt},  // no lower bound
      {"", std::nullopt},
      {"3.8", std::nullopt},
      {"^3.8", std::nullopt},
      {">=3.8,", std::nullopt},
      {">=3.x", std::nullopt},
      {">=1!3.8", std::nullopt},
      {">=99999999999.1", std::nullopt},
  };
  for (const auto& [specifier, oldest] : cases) {
    EXPECT_EQ(oldest_admitted(specifier), oldest) << specifier;
  }
}

// Only a quoted requires-python under [project] counts. The same key at top level, a bare 3.8 (a
// TOML float) or an unclosed table header gives nullopt rather than an error.
TEST(PythonTarget, PyprojectStatesItInTheProjectTable) {
  const std::pair<const char*, Version> cases[] = {
      {"[project]\nname = \"a\"\nrequires-python = \">=3.8\"\n", PythonVersion{3, 8}},
      {"[project]\nname = \"a\"\n", std::nullopt},
      {"[tool.poetry.dependencies]\npython = \"^3.8\"\n", std::nullopt},
      {"requires-python = \">=3.8\"\n", std::nullopt},
      {"[project]\nrequires-python = 3.8\n", std::nullopt},
      {"[project\nrequires-python = \">=3.8\"\n", std::nullopt},
  };
  for (const auto& [document, target] : cases) {
    EXPECT_EQ(target_in_pyproject(document), target) << document;
  }
}

// The text must be exactly two numbers around one dot, without spaces or sign. "3.10" has to give
// minor 10, which reading it as a decimal would lose.
TEST(PythonTarget, OptionTextIsMajorDotMinor) {
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(parse_python_version("3.9"), (PythonVersion{3, 9}));
  EXPECT_EQ(parse_python_version("3.10"), (PythonVersion{3, 10}));
  for (const char* text : {"3", "3.9.1", "3.x", "", " 3.9", "3.", ".9", "-3.9"}) {
    EXPECT_EQ(parse_python_version(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tolvar::testing
