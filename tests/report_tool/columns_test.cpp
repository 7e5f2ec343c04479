// Columns in characters and UTF-16 units from tolvar's byte columns, and
// paths as URIs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "report/uri.h"
#include "report_tool/paths.h"
#include "report_tool/source_lines.h"
#include "support/run_binary.h"

namespace tolvar::report_tool {
namespace {

TEST(Columns, CountCharactersAndUtf16Units) {
  const struct {
    std::optional<std::string_view> line;
    std::size_t byte_column;
    Columns expected;
  } cases[] = {
      {"x = f()", 5, {5, 5, 5, true}},
      {"x = f()", 8, {8, 8, 8, true}},             // just past the end: where a line ends
      {"\xC3\xA9 = f()", 6, {6, 5, 5, true}},      // é: two bytes, one unit
      {"\xE2\x82\xAC = f()", 7, {7, 5, 5, true}},  // €: three bytes, one unit
      {"s = '\xF0\x9D\x92\xB3' + f()", 13, {13, 10, 11, true}},  // 𝒳: four bytes, two units
      {"\xC3\xA9 = f()", 2, {2, 2, 2, false}},                   // inside a character
      {"x = f()", 9, {9, 9, 9, false}},                          // past the line
      {std::nullopt, 4, {4, 4, 4, false}},                       // no line
  };
  for (const auto& [line, byte_column, expected] : cases) {
    const Columns columns = columns_of(line, byte_column);
    EXPECT_EQ(columns.bytes, expected.bytes) << byte_column;
    EXPECT_EQ(columns.characters, expected.characters) << byte_column;
    EXPECT_EQ(columns.utf16_units, expected.utf16_units) << byte_column;
    EXPECT_EQ(columns.from_source, expected.from_source) << byte_column;
  }
}

TEST(SourceLines, SplitsAtLineFeedsAndDropsCarriageReturns) {
  const testing::TempDir dir;
  const std::string path = dir.write("a.py", "one\r\ntwo\n\nlast");
  SourceLines sources;
  EXPECT_EQ(sources.line(path, 1), "one");
  EXPECT_EQ(sources.line(path, 2), "two");
  EXPECT_EQ(sources.line(path, 3), "");
  EXPECT_EQ(sources.line(path, 4), "last");
  EXPECT_EQ(sources.line(path, 5), std::nullopt);
  EXPECT_EQ(sources.line(dir.path() + "/missing.py", 1), std::nullopt);
  EXPECT_EQ(sources.line(dir.path(), 1), std::nullopt);
  EXPECT_EQ(sources.line("/dev/zero", 1), std::nullopt);
}

TEST(Paths, RelativeUrisArePercentEncoded) {
  const struct {
    std::string path;
    std::string uri;
  } cases[] = {
      {"./pkg/a.py", "pkg/a.py"},
      {"././pkg/a.py", "pkg/a.py"},
      {"a b/100%/x#y?.py", "a%20b/100%25/x%23y%3F.py"},
      {"caf\xC3\xA9/\xF0\x9D\x92\xB3.py", "caf%C3%A9/%F0%9D%92%B3.py"},
      {"../up/a-b_c~d.py", "../up/a-b_c~d.py"},
      {"/abs/a.py", "file:///abs/a.py"},
  };
  for (const auto& [path, uri] : cases) EXPECT_EQ(path_uri(path), uri) << path;
}

// The one encoder of typed addresses, shared with the language server.
TEST(UriReference, EncodesOnlyWhatAUriCannotHold) {
  const struct {
    std::string text;
    std::string uri;
  } cases[] = {
      {"https://example.org/tolvar/rules.md#tol-001-x",
       "https://example.org/tolvar/rules.md#tol-001-x"},
      {"my docs/rules.md", "my%20docs/rules.md"},
      {"https://h/a%20b/100%/%zz", "https://h/a%20b/100%25/%25zz"},
      {"https://h/caf\xC3\xA9\t\"<>\\^`{|}", "https://h/caf%C3%A9%09%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"https://[::1]:8080/r[1].md#a#b", "https://[::1]:8080/r%5B1%5D.md#a%23b"},
      {"file:///usr/share/doc/tolvar/rules.md?x=1&y=(2)",
       "file:///usr/share/doc/tolvar/rules.md?x=1&y=(2)"},
  };
  for (const auto& [text, uri] : cases) EXPECT_EQ(uri_reference(text), uri) << text;
}

}  // namespace
}  // namespace tolvar::report_tool
