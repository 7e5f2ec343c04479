#include "report_tool/paths.h"

#include "report/uri.h"

namespace tolvar::report_tool {
namespace {

// A path keeps its unreserved characters and slashes, so that it still reads
// as the path it is.
bool kept_in_path(char byte) { return is_unreserved(byte) || byte == '/'; }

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
  const std::string_view relative = repository_path(path);
  std::string uri = relative.starts_with('/') ? "file://" : "";
  append_percent_encoded(uri, relative, kept_in_path);
  return uri;
}

}  // namespace tolvar::report_tool
