// file: URIs and the paths they name (RFC 8089): the path's bytes
// percent-encoded, except the unreserved characters and '/'.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar::lsp {

// The absolute path of a file: URI with an empty or "localhost" authority;
// nothing for other schemes, other hosts, a bad escape or an escaped NUL.
std::optional<std::string> path_from_uri(std::string_view uri);

std::string uri_from_path(std::string_view absolute_path);

}  // namespace tolvar::lsp
