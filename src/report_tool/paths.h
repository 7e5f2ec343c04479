// Report paths as CI services want them.
#pragma once

#include <string>
#include <string_view>

namespace tolvar::report_tool {

// The path without its leading "./" steps: "./pkg/a.py" is "pkg/a.py".
std::string_view repository_path(std::string_view path);

// A relative URI reference for the path: every byte but the unreserved ones
// of RFC 3986 and "/" percent-encoded, so spaces, "%", "#" and non-ASCII
// characters survive any URI parser. An absolute path becomes a file: URI.
std::string path_uri(std::string_view path);

}  // namespace tolvar::report_tool
