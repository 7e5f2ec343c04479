// TOL-006 (pytest equality with the actual value on the left) and TOL-007
// (unquoted logging placeholder) on small snippets.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

SnippetOptions in_test_file() {
  SnippetOptions options;
  options.path = "tests/test_module.py";
  return options;
}

std::string pytest_findings(const std::string& assertion) {
  return findings_of("TOL-006", assertion + "\n", in_test_file());
}

TEST(PytestEquality, ReportsActualValueOnTheLeft) {
  const std::string reported[] = {
      "assert result == 3",
      "assert result==3",
      "assert result == 'a', 'msg'",
      "assert x == -1.5e3",
      "assert x == .5",
      "assert x == 7.",
      "assert x == NaN",
      "assert x == Infinity",
      "assert x == +inf",
      "assert x == 1E+5",
      "assert x == [1]",
      "assert x == {}",
      "assert x == (1, 2)",
      "assert x == True",
      "assert x == None",
      "assert x == False",
      "assert f(a,b) == 1",
      "assert _x.y == 2",
      "assert f(a,\nb) == 1",
      "assert s.startswith('==') == 1",
  };
  for (const std::string& assertion : reported) {
    EXPECT_EQ(pytest_findings(assertion),
              "1:1 TOL-006 pytest equality has the actual value on the left\n")
        << assertion;
  }
}

TEST(PytestEquality, LeavesOtherShapesAlone) {
  const std::string silent[] = {
      "assert 3 == result",    "assert result == 3, 'msg'",
      "assert x == 1_000",     "assert x == 0x10",
      "assert x == 1j",        "assert x == true",
      "assert x == .",         "assert x == 1e",
      "assert x == e5",        "assert x == 1.2.3",
      "assert x == --1",       "assert x == infinit",
      "assert x == expected",  "assert f(a, b) == 1",
      "assert not x == 1",     "assert (x == 1)",
      "assert x is None",      "assert x != 1",
      "assert x >= 1",         "assert a == b == 1",
      "assert f('a==b') == 1", "assert x",
  };
  for (const std::string& assertion : silent) {
    EXPECT_EQ(pytest_findings(assertion), "") << assertion;
  }
}

TEST(PytestEquality, ReportsAtTheAssertionOnlyInTestCode) {
  const std::string source = "def test_a():\n    assert x == 1\n";
  EXPECT_EQ(findings_of("TOL-006", source, in_test_file()),
            "2:5 TOL-006 pytest equality has the actual value on the left\n");
  EXPECT_EQ(findings_of("TOL-006", source), "");
}

constexpr const char* UNQUOTED_MESSAGE = "TOL-007 logging placeholder is not quoted\n";

TEST(LoggingPlaceholder, ReportsUnquotedPlaceholders) {
  const std::string reported[] = {
      "logging.info(\"x %s\", a)",
      "logger.warning(\"got %r\", a)",
      "self.logger.info(\"%s.\", a)",
      "app_logger.info(\"%s %s\", a, b)",
      "logging.getLogger(\"app.%s\" % name)",
      "logger.info(\n    \"x %s\",\n    a,\n)",
  };
  for (const std::string& call : reported) {
    EXPECT_EQ(findings_of("TOL-007", call + "\n"), std::string("1:1 ") + UNQUOTED_MESSAGE) << call;
  }
}

TEST(LoggingPlaceholder, QuotedOrOtherCallsStaySilent) {
  const std::string silent[] = {
      "logging.info(\"x %d\", a)",
      "log.info(\"x %s\", a)",
      "logging.info(\"'%s'\", a)",
      "logging.info('\"%r\"', a)",
      "logging.info(\"'%s' %s\", a, b)",
      "print(\"x %s\" % a)",
      // A placeholder that is the whole string is enclosed in the string's quotes.
      "logger.info(\"%s\", a)",
  };
  for (const std::string& call : silent) {
    EXPECT_EQ(findings_of("TOL-007", call + "\n"), "") << call;
  }
}

TEST(LoggingPlaceholder, OuterAndInnerCallsAreJudgedSeparately) {
  EXPECT_EQ(findings_of("TOL-007", "x = 1\nprint(logger.info(\"x=%s\", x))\n"),
            std::string("2:1 ") + UNQUOTED_MESSAGE + "2:7 " + UNQUOTED_MESSAGE);
}

}  // namespace
}  // namespace tolvar::testing
