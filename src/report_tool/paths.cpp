#include "report_tool/paths.h"

namespace tolvar::report_tool {
namespace {

bool is_unreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string_view repository_path(std::string_view path) {
  while (path.starts_with("./")) {
    path.remove_prefix(2);
    while (path.starts_with('/')) path.remove_prefix(1);
  }
  return path;
}

// By hand: the Debian URI libraries (uriparser, curl) escape "/" too, or
// only whole URIs.
std::string path_uri(std::string_view path) {
  constexpr char HEX[] = "0123456789ABCDEF";
  const std::string_view relative = repository_path(path);
  std::string uri = relative.starts_with('/') ? "file://" : "";
  for (const char byte : relative) {
    const auto value = static_cast<unsigned char>(byte);
    if (is_unreserved(value) || byte == '/') {
      uri += byte;
      continue;
    }
    uri += '%';
    uri += HEX[value >> 4];
    uri += HEX[value & 0xF];
  }
  return uri;
}

}  // namespace tolvar::report_tool
