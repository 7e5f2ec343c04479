#include "report/json_text.h"

namespace tolvar {
namespace {

// The escape of a byte that JSON forbids raw, or nothing for the others.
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
  if (byte >= 0x20) return {};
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
    const std::string_view escape = escape_of(static_cast<unsigned char>(text[at]), unicode);
    if (escape.empty()) continue;
    out.append(text.substr(plain_from, at - plain_from));
    out.append(escape);
    plain_from = at + 1;
  }
  out.append(text.substr(plain_from));
  out.append('"');
}

}  // namespace tolvar
