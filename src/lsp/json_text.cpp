#include "lsp/json_text.h"

#include <array>
#include <charconv>

#include "source/text.h"

namespace tolvar::lsp {
namespace {

// nlohmann's serializer escapes this way but offers no call for one string,
// and going through a json value would cost two copies per string.
void append_escaped(std::string& out, std::string_view text) {
  static constexpr std::string_view HEX = "0123456789abcdef";
  for (const char byte : text) {
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(byte) < 0x20) {
          const auto code = static_cast<unsigned char>(byte);
          out.append("\\u00").push_back(HEX[code >> 4]);
          out.push_back(HEX[code & 0xF]);
        } else {
          out.push_back(byte);
        }
    }
  }
}

}  // namespace

void append_json_escaped(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    append_escaped(out, text);
  } else {
    append_escaped(out, to_text_lossy(text));
  }
}

void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  append_json_escaped(out, text);
  out.push_back('"');
}

void append_json_number(std::string& out, std::int64_t number) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), end);
}

}  // namespace tolvar::lsp
