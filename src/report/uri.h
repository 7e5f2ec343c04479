// URI references that any URI parser accepts, from addresses a user typed,
// and the percent-encoding that every URI the programs write goes through.
#pragma once

#include <string>
#include <string_view>

namespace tolvar {

// The unreserved characters of RFC 3986: letters, digits, "-", ".", "_", "~".
bool is_unreserved(char byte);

// Appends `byte` as "%" and two upper-case hexadecimal digits, the form
// RFC 3986 recommends.
void append_percent_encoded(std::string& out, char byte);

// Appends `bytes`, each one for which `kept` is false percent-encoded. Each
// caller has its own rule of what a URI keeps where it writes.
void append_percent_encoded(std::string& out, std::string_view bytes, bool (*kept)(char));

// `text` with every byte that a URI cannot hold where it stands
// percent-encoded: spaces, controls, non-ASCII bytes, the characters RFC 3986
// never allows ("\"", "<", ">", "\\", "^", "`", "{", "|", "}"), a "%" that does
// not start an escape, a "#" after the first, and "[" or "]" outside the
// host. Everything else, valid escapes included, is kept, so an address that
// is already a valid URI comes back unchanged.
std::string uri_reference(std::string_view text);

}  // namespace tolvar
