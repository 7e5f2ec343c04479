#include "report/json_text.h"

#include <array>

namespace tolvar {
namespace {

// Which bytes JSON forbids raw: the quote, the backslash and the control
// characters. One table lookup per byte keeps the common case a plain scan.
constexpr std::array<bool, 256> NEEDS_ESCAPE = [] {
  std::array<bool, 256> table{};
  for (int byte = 0; byte < 0x20; ++byte) table[byte] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

// The escape of a byte that needs one.
std::string_view escape_of(unsigned char byte, char (&unicode)[7]) {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  constexpr char HEX[] = "0123456789abcdef";
  unicode[4] = HEX[byte >> 4];
  unicode[5] = HEX[byte & 0xF];
  return std::string_view(unicode, 6);
}

}  // namespace

void write_json_string(std::string_view text, Output& out) {
  char unicode[7] = {'\\', 'u', '0', '0', '0', '0', '\0'};
  out.append('"');
  std::size_t plain_from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (!NEEDS_ESCAPE[byte]) continue;
    out.append(text.substr(plain_from, at - plain_from));
    out.append(escape_of(byte, unicode));
    plain_from = at + 1;
  }
  out.append(text.substr(plain_from));
  out.append('"');
}

std::string json_string(std::string_view text) {
  std::string quoted;
  Output out(quoted);
  write_json_string(text, out);
  return quoted;
}

}  // namespace tolvar
