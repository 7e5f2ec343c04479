// Whether a text holds any of a set of names: plain bytes, wherever they
// stand (inside a longer word or a comment too). One pass over the text
// whatever the number of names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar {

struct NameSearch {
  bool any_text = false;  // an empty name is in every text
  bool any_one_byte_name = false;
  std::array<bool, 256> one_byte_names{};
  // Names of two bytes or more, keyed and sorted by their first two bytes;
  // the bit set says which keys exist.
  std::vector<std::pair<std::uint16_t, std::string>> longer_names;
  std::vector<std::uint64_t> key_bits;
};

NameSearch make_name_search(const std::vector<std::string_view>& names);

bool holds_any_name(const NameSearch& search, std::string_view text);

}  // namespace tolvar
