/*
 * Indexes a set of names and scans a text against it in one pass. Names are grouped by length:
 * empty, one byte, or longer, the last kept under a 16-bit key made of their first two bytes.
 * make_name_search fills and sorts the index; holds_any_name tries the short groups first, then at
 * each position tests a key bit before it searches the sorted names.
 */
#include "facts/name_search.h"

#include <algorithm>

namespace tolvar {
namespace {

constexpr std::size_t kKeyCount = 1 << 16;

// Needs at + 1 < text.size(). The unsigned casts keep bytes above 127 from sign-extending; "ab"
// gives 0x6162.
std::uint16_t key_at(std::string_view text, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(text[at]) << 8 |
                                    static_cast<unsigned char>(text[at + 1]));
}

bool has_key(const NameSearch& search, std::uint16_t key) {
  return (search.key_bits[key >> 6] >> (key & 63) & 1) != 0;
}

bool name_starts_at(const NameSearch& search, std::uint16_t key, std::string_view text,
                    std::size_t at) {
  const auto by_key = [](const auto& entry, std::uint16_t k) { return entry.first < k; };
  auto entry =
      std::lower_bound(search.longer_names.begin(), search.longer_names.end(), key, by_key);
  for (; entry != search.longer_names.end() && entry->first == key; ++entry) {
    if (text.substr(at).starts_with(entry->second)) return true;
  }
  return false;
}

bool holds_one_byte_name(const NameSearch& search, std::string_view text) {
  return search.any_one_byte_name && std::any_of(text.begin(), text.end(), [&](char byte) {
           return search.one_byte_names[static_cast<unsigned char>(byte)];
         });
}

}  // namespace

NameSearch make_name_search(const std::vector<std::string_view>& names) {
  NameSearch search;
  search.key_bits.assign(kKeyCount / 64, 0);
  for (std::string_view name : names) {
    if (name.empty()) {
      search.any_text = true;
    } else if (name.size() == 1) {
      search.any_one_byte_name = true;
      search.one_byte_names[static_cast<unsigned char>(name[0])] = true;
    } else {
      const std::uint16_t key = key_at(name, 0);
      // Key 0x6162 (24930) sets bit 34 of word 389; has_key splits the key the same way.
      search.key_bits[key >> 6] |= std::uint64_t{1} << (key & 63);
      search.longer_names.emplace_back(key, name);
    }
  }
  std::sort(search.longer_names.begin(), search.longer_names.end());
  return search;
}

bool holds_any_name(const NameSearch& search, std::string_view text) {
  if (search.any_text || holds_one_byte_name(search, text)) return true;
  if (search.longer_names.empty()) return false;
  // Adding to `at` rather than subtracting from size() keeps an empty text from wrapping around.
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    const std::uint16_t key = key_at(text, at);
    if (has_key(search, key) && name_starts_at(search, key, text, at)) return true;
  }
  return false;
}

}  // namespace tolvar
