#include "report/uri.h"

namespace tolvar {
namespace {

bool is_hex(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') ||
         (byte >= 'A' && byte <= 'F');
}

// The unreserved characters and the delimiters of RFC 3986, less those whose
// place decides ("%", "#", "[" and "]").
bool always_kept(char byte) {
  constexpr std::string_view DELIMITERS = ":/?@!$&'()*+,;=";
  return is_unreserved(byte) || DELIMITERS.find(byte) != std::string_view::npos;
}

// Where the host of "scheme://host/..." ends: "[" and "]" belong there only.
std::size_t authority_end(std::string_view text) {
  const std::size_t start = text.find("://");
  if (start == std::string_view::npos) return 0;
  const std::size_t end = text.find_first_of("/?#", start + 3);
  return end == std::string_view::npos ? text.size() : end;
}

bool kept_at(std::string_view text, std::size_t at, std::size_t host_end, bool& fragment) {
  const char byte = text[at];
  if (always_kept(byte)) return true;
  if (byte == '%') return at + 2 < text.size() && is_hex(text[at + 1]) && is_hex(text[at + 2]);
  if (byte == '[' || byte == ']') return at < host_end;
  if (byte != '#' || fragment) return false;
  fragment = true;
  return true;
}

}  // namespace

bool is_unreserved(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

void append_percent_encoded(std::string& out, char byte) {
  constexpr char HEX[] = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  out += '%';
  out += HEX[value >> 4];
  out += HEX[value & 0xF];
}

void append_percent_encoded(std::string& out, std::string_view bytes, bool (*kept)(char)) {
  for (const char byte : bytes) {
    if (kept(byte)) {
      out += byte;
    } else {
      append_percent_encoded(out, byte);
    }
  }
}

// By hand: Debian's URI libraries (uriparser, curl) escape whole components
// or refuse the text, while a typed address needs only its stray bytes
// escaped.
std::string uri_reference(std::string_view text) {
  const std::size_t host_end = authority_end(text);
  bool fragment = false;
  std::string uri;
  uri.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (kept_at(text, at, host_end, fragment)) {
      uri += text[at];
    } else {
      append_percent_encoded(uri, text[at]);
    }
  }
  return uri;
}

}  // namespace tolvar
