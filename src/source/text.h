// Byte-wise text helpers shared by every subsystem. Texts are UTF-8 byte
// strings; searches are case-sensitive unless a name says otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Removes Unicode white space (the White_Space property) from both ends.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// The name that a value calls or is: the value's text up to its first "("
// (all of it when there is none), trimmed, as long as that can be a plain
// name; nothing otherwise. Stopping at the first ASCII byte that no name
// holds keeps the search short where values nest (a = b = c = ...).
std::optional<std::string_view> called_name(std::string_view value);

// Words separated by runs of Unicode white space.
std::vector<std::string_view> split_white_space(std::string_view text);

// Equal but for the case of ASCII letters; every other byte must match.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

bool is_valid_utf8(std::string_view bytes);

// Converts operating-system bytes to text, replacing each maximal invalid
// sequence with U+FFFD (the same substitution as the usual lossy decoders).
std::string to_text_lossy(std::string_view bytes);

}  // namespace tolvar
