#include "report/json_text.h"

#include <array>
#include <charconv>

#include "source/text.h"

namespace tolvar {
namespace {

constexpr std::string_view QUOTE = "\"";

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

// `Sink` is an Output or a std::string: both take runs of bytes through
// append, and a report is written to the one, a message built in the other.
// nlohmann's serializer escapes this way but offers no call for one string.
template <typename Sink>
void escape_valid(std::string_view text, Sink& out) {
  char unicode[7] = {'\\', 'u', '0', '0', '0', '0', '\0'};
  std::size_t plain_from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (!NEEDS_ESCAPE[byte]) continue;
    out.append(text.substr(plain_from, at - plain_from));
    out.append(escape_of(byte, unicode));
    plain_from = at + 1;
  }
  out.append(text.substr(plain_from));
}

template <typename Sink>
void escape_into(std::string_view text, Sink& out) {
  if (is_valid_utf8(text)) {
    escape_valid(text, out);
  } else {
    escape_valid(to_text_lossy(text), out);
  }
}

template <typename Sink>
void quote_into(std::string_view text, Sink& out) {
  out.append(QUOTE);
  escape_into(text, out);
  out.append(QUOTE);
}

template <typename Sink>
void number_into(std::int64_t number, Sink& out) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

}  // namespace

void write_json_string(std::string_view text, Output& out) { quote_into(text, out); }

void append_json_string(std::string& out, std::string_view text) { quote_into(text, out); }

void append_json_escaped(std::string& out, std::string_view text) { escape_into(text, out); }

std::string json_string(std::string_view text) {
  std::string quoted;
  quote_into(text, quoted);
  return quoted;
}

void write_json_number(std::int64_t number, Output& out) { number_into(number, out); }

void append_json_number(std::string& out, std::int64_t number) { number_into(number, out); }

}  // namespace tolvar
