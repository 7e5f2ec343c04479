// TOL-007 logging-dynamic-quote on snippets: a logging call with a %s or %r
// placeholder that is not in quotes.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

constexpr const char* UNQUOTED_MESSAGE = "TOL-007 logging placeholder is not quoted\n";

TEST(LoggingDynamicQuote, ReportsUnquotedPlaceholders) {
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

TEST(LoggingDynamicQuote, QuotedOrOtherCallsStaySilent) {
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

TEST(LoggingDynamicQuote, OuterAndInnerCallsAreJudgedSeparately) {
  EXPECT_EQ(findings_of("TOL-007", "x = 1\nprint(logger.info(\"x=%s\", x))\n"),
            std::string("2:1 ") + UNQUOTED_MESSAGE + "2:7 " + UNQUOTED_MESSAGE);
}

}  // namespace
}  // namespace tolvar::testing
