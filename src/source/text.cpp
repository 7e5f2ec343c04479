/*
 * Trims, splits, compares, validates and repairs UTF-8 text. Most functions step through the bytes
 * with one strict decoder, moving on by the length it reports, or by the length of the invalid
 * part where they tolerate bad bytes. Trimming and splitting return views into the caller's text,
 * which must outlive them; only the lossy conversion builds a new string.
 */
#include "source/text.h"

#include <cstdint>
#include <optional>

namespace tolvar {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// What a lead byte of a multi-byte sequence says: the sequence's length, the
// bits it holds, and the range that the second byte must fall in (which
// rules out overlong forms, surrogates and values past U+10FFFF).
struct LeadByte {
  std::size_t length;
  char32_t value;
  unsigned second_low;
  unsigned second_high;
};

// Bytes 0x80 to 0xC1 and 0xF5 upwards get no result: they are continuation bytes, leads of
// overlong two-byte forms, or leads of values that are too large.
std::optional<LeadByte> read_lead(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return LeadByte{2, lead & 0x1Fu, 0x80, 0xBF};
  if (lead >= 0xE0 && lead <= 0xEF) {
    // After 0xE0 a second byte below 0xA0 would encode a value under 0x800, which fits in two
    // bytes; after 0xED one above 0x9F would encode a surrogate.
    return LeadByte{3, lead & 0x0Fu, lead == 0xE0 ? 0xA0u : 0x80u, lead == 0xED ? 0x9Fu : 0xBFu};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // 0xF0 0x90 starts at U+10000 and 0xF4 0x8F ends at U+10FFFF.
    return LeadByte{4, lead & 0x07u, lead == 0xF0 ? 0x90u : 0x80u, lead == 0xF4 ? 0x8Fu : 0xBFu};
  }
  return std::nullopt;
}

// Decodes the UTF-8 character at `pos`. When the bytes there are not a valid
// sequence, returns nothing and sets `subpart` to the length of the maximal
// invalid subpart, which a lossy conversion replaces with one U+FFFD.
std::optional<Decoded> decode_at(std::string_view bytes, std::size_t pos, std::size_t* subpart) {
  // Nothing checks the first byte's position, so `pos` must be below the size.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
  *subpart = 1;
  if (byte(0) < 0x80) return Decoded{byte(0), 1};
  const std::optional<LeadByte> lead = read_lead(byte(0));
  if (!lead) return std::nullopt;
  char32_t value = lead->value;
  for (std::size_t i = 1; i < lead->length; ++i) {
    if (pos + i >= bytes.size()) return std::nullopt;
    const unsigned char next = byte(i);
    const unsigned low = i == 1 ? lead->second_low : 0x80;
    const unsigned high = i == 1 ? lead->second_high : 0xBF;
    // For E2 82 41 the third byte fails here with `subpart` at 2, so the 41 is left to be decoded
    // as a character of its own.
    if (next < low || next > high) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
    *subpart = i + 1;
  }
  return Decoded{value, lead->length};
}

bool is_white_space(char32_t c) {
  // The zero width space U+200B is not in the set, nor are the control characters 0x1C to 0x1F,
  // which Python's own str.split treats as white space.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Start of the UTF-8 character that ends at `end` (exclusive); text is valid.
std::size_t previous_char_start(std::string_view text, std::size_t end) {
  // `end` must be above 0, or the subtraction wraps around.
  std::size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
    --start;
  }
  return start;
}

}  // namespace

std::string_view trim_start(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t subpart = 0;
    const auto decoded = decode_at(text, pos, &subpart);
    if (!decoded || !is_white_space(decoded->code_point)) break;
    pos += decoded->length;
  }
  return text.substr(pos);
}

std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = previous_char_start(text, end);
    std::size_t subpart = 0;
    const auto decoded = decode_at(text, start, &subpart);
    // The length check matters for invalid text: in a space followed by a stray 0x80, the step
    // back lands on the space, which decodes to one byte out of two, so trimming stops and keeps
    // both.
    if (!decoded || decoded->length != end - start || !is_white_space(decoded->code_point)) {
      break;
    }
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

// Gives the name before an optional "(": "foo (x)" and "foo" both give "foo", while "foo.bar" and
// "foo bar" give nothing. An empty value, or one that starts with "(", gives an empty name rather
// than nothing.
std::optional<std::string_view> called_name(std::string_view value) {
  const auto name_byte = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
           (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
  };
  std::size_t end = 0;
  while (end < value.size() && name_byte(value[end])) ++end;
  const std::string_view rest = trim_start(value.substr(end));
  if (!rest.empty() && rest.front() != '(') return std::nullopt;
  // Every byte from 0x80 up passes as a name byte, so a no-break space before the "(" ends up in
  // the name and is trimmed off here.
  return trim(value.substr(0, end));
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  std::size_t word_start = 0;
  while (pos < text.size()) {
    std::size_t subpart = 0;
    const auto decoded = decode_at(text, pos, &subpart);
    // Invalid bytes count as part of the word around them.
    const std::size_t length = decoded ? decoded->length : subpart;
    if (decoded && is_white_space(decoded->code_point)) {
      // Runs of white space give no empty words: in "a  b" the second space finds `pos` equal to
      // `word_start`.
      if (pos > word_start) words.push_back(text.substr(word_start, pos - word_start));
      word_start = pos + length;
    }
    pos += length;
  }
  // The last word has no white space after it to close it in the loop.
  if (pos > word_start) words.push_back(text.substr(word_start, pos - word_start));
  return words;
}

// Bytes outside A to Z must match exactly, so "É" and "é" differ.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Fast path over ASCII runs: most source text is ASCII.
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t subpart = 0;
    const auto decoded = decode_at(bytes, pos, &subpart);
    if (!decoded) return false;
    pos += decoded->length;
  }
  return true;
}

std::string to_text_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t subpart = 0;
    const auto decoded = decode_at(bytes, pos, &subpart);
    if (decoded) {
      text.append(bytes.substr(pos, decoded->length));
      pos += decoded->length;
    } else {
      // These three bytes are U+FFFD. The result can outgrow the input: 61 E2 82 7A, four bytes,
      // becomes five, with one replacement for the cut-off pair.
      text.append("\xEF\xBF\xBD");
      pos += subpart;
    }
  }
  return text;
}

}  // namespace tolvar
