// Percent-encoding, which every URI that the programs write goes through.
#include "report/uri.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar {
namespace {

TEST(PercentEncoding, UnreservedIsExactlyRfc3986sSet) {
  const std::string_view unreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<char>(value);
    EXPECT_EQ(is_unreserved(byte), unreserved.find(byte) != std::string_view::npos) << value;
  }
}

TEST(PercentEncoding, EncodesEveryByteNotKept) {
  const struct {
    std::string bytes;
    std::string encoded;
  } cases[] = {
      {"", ""},
      {"a-b_c.d~e/F9", "a-b_c.d~e%2FF9"},
      {std::string("\x00 %\x7f", 4), "%00%20%25%7F"},
      {"caf\xC3\xA9\xFF", "caf%C3%A9%FF"},
  };
  for (const auto& [bytes, encoded] : cases) {
    std::string out = "x";
    append_percent_encoded(out, bytes, is_unreserved);
    EXPECT_EQ(out, "x" + encoded) << bytes;
  }
  std::string kept_all;
  append_percent_encoded(kept_all, "a b%", [](char) { return true; });
  EXPECT_EQ(kept_all, "a b%");
}

}  // namespace
}  // namespace tolvar
