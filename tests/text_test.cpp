// Text helpers: Unicode trimming, UTF-8 validation and lossy conversion.
#include "source/text.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(Text, TrimRemovesUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim(" \t\n\r\v\f x y \xC2\xA0\xE3\x80\x80"), "x y");
  EXPECT_EQ(trim("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // zero-width space is not white space
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim_start("  a  "), "a  ");
}

TEST(Text, Utf8ValidationRejectsEveryMalformedShape) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  for (const char* bad : {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                          "\xC3", "\xE2\x82", "\x80"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad;
  }
}

TEST(Text, LossyConversionReplacesMaximalInvalidSubparts) {
  EXPECT_EQ(to_text_lossy("a\xFF"
                          "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(to_text_lossy("\xE2\x82"
                          "x"),
            "\xEF\xBF\xBDx");
  EXPECT_EQ(to_text_lossy("\xF0\x9F\x98"), "\xEF\xBF\xBD");
  EXPECT_EQ(to_text_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(to_text_lossy("ok/\xC3\xA9.py"), "ok/\xC3\xA9.py");
}

TEST(Text, AsciiFoldingLeavesOtherBytes) {
  EXPECT_TRUE(equals_ignoring_ascii_case("MkDocs", "mkdocs"));
  EXPECT_FALSE(equals_ignoring_ascii_case("mkdocs ", "mkdocs"));
}

TEST(Text, SplitWhiteSpaceUsesRunsOfUnicodeSpace) {
  const auto words = split_white_space(
      "  A \t as\xC2\xA0"
      "B  ");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], "A");
  EXPECT_EQ(words[1], "as");
  EXPECT_EQ(words[2], "B");
}

}  // namespace
}  // namespace tolvar
