// URI references that any URI parser accepts, from addresses a user typed.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// `text` with every byte that a URI cannot hold where it stands
// percent-encoded: spaces, controls, non-ASCII bytes, the characters RFC 3986
// never allows ("\"", "<", ">", "\\", "^", "`", "{", "|", "}"), a "%" that does
// not start an escape, a "#" after the first, and "[" or "]" outside the
// host. Everything else, valid escapes included, is kept, so an address that
// is already a valid URI comes back unchanged.
std::string uri_reference(std::string_view text);

}  // namespace tolvar
