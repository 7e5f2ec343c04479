// JSON strings and numbers as the reports and the language server stream
// them: the bytes of nlohmann::json's dump, whichever destination.
#include "report/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tolvar {
namespace {

// Every entry point, which must agree byte for byte.
std::vector<std::string> every_quoting(std::string_view text) {
  std::string written;
  Output out(written);
  write_json_string(text, out);
  std::string appended = "x";
  append_json_string(appended, text);
  std::string pieces = "\"";
  append_json_escaped(pieces, text);
  pieces += '"';
  return {written, appended.substr(1), pieces, json_string(text)};
}

TEST(JsonText, EscapesAsATable) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"a\"b\\c/", "\"a\\\"b\\\\c/\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xC3\xA9\xF0\x9F\x98\x80 \xE2\x80\xA8", "\"\xC3\xA9\xF0\x9F\x98\x80 \xE2\x80\xA8\""},
      // Invalid UTF-8: each maximal invalid sequence becomes one U+FFFD.
      {"a\xFF\"", "\"a\xEF\xBF\xBD\\\"\""},
      {"\xE2\x82x\n", "\"\xEF\xBF\xBDx\\n\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    for (const std::string& quoted : every_quoting(c.text)) EXPECT_EQ(quoted, c.quoted) << c.text;
  }
}

// Streaming escapes each text itself; it must write what a JSON document
// dump always wrote, for every byte that can reach it.
TEST(JsonText, StringsMatchTheDocumentDump) {
  std::vector<std::string> texts = {"", "plain", "\xC3\xA9\xF0\x9F\x98\x80 \xE2\x80\xA8",
                                    "a\"b\\c/"};
  std::string every_ascii_byte;
  for (int byte = 0; byte < 0x80; ++byte) every_ascii_byte.push_back(static_cast<char>(byte));
  texts.push_back(every_ascii_byte);
  for (const std::string& text : texts) {
    for (const std::string& quoted : every_quoting(text)) {
      EXPECT_EQ(quoted, nlohmann::json(text).dump()) << text;
    }
  }
}

TEST(JsonText, NumbersMatchTheDocumentDump) {
  const std::int64_t widest = std::numeric_limits<std::int64_t>::max();
  const std::vector<std::int64_t> numbers = {0, 7, -1, 4294967295, widest, -widest - 1};
  for (const std::int64_t number : numbers) {
    std::string written;
    Output out(written);
    write_json_number(number, out);
    std::string appended = "x";
    append_json_number(appended, number);
    EXPECT_EQ(written, nlohmann::json(number).dump());
    EXPECT_EQ(appended, "x" + written);
  }
}

}  // namespace
}  // namespace tolvar
