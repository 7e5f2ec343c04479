/*
 * Finds fixed texts in one text by searching it once per needle and keeping the byte offsets.
 * positions_of does the search and fills found_; the line lookups and positions_within then run
 * binary searches on those sorted lists, and occurs_within and occurs_before build on
 * positions_within. Offsets are kept in 32 bits, so the text must stay below 4 GiB.
 */
#include "source/text_index.h"

#include <string.h>

#include <algorithm>

namespace tolvar {

// The reference lasts only until a new needle is added, since found_ may then move its entries.
const std::vector<std::uint32_t>& TextIndex::positions_of(std::string_view needle) {
  for (const auto& [text, positions] : found_) {
    if (text == needle) return positions;
  }
  // glibc's memmem hashes pairs of bytes; string_view::find stops at every
  // byte that equals the needle's first, and quotes and "%" are common.
  std::vector<std::uint32_t> positions;
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  for (const char* at = begin; !needle.empty() && at < end;) {
    const void* found =
        ::memmem(at, static_cast<std::size_t>(end - at), needle.data(), needle.size());
    if (found == nullptr) break;
    const char* hit = static_cast<const char*>(found);
    positions.push_back(static_cast<std::uint32_t>(hit - begin));
    // Going on by one byte, not by the needle's length, keeps overlapping hits: "aa" in "aaa"
    // gives 0 and 1.
    at = hit + 1;
  }
  return found_.emplace_back(needle, std::move(positions)).second;
}

std::span<const std::uint32_t> TextIndex::positions_within(std::string_view needle,
                                                           std::size_t start, std::size_t end) {
  const std::vector<std::uint32_t>& positions = positions_of(needle);
  end = std::min(end, text_.size());
  // Sizes are unsigned, so a range too short for the needle must leave here, before the
  // subtraction below could wrap.
  if (needle.empty() || end < start || end - start < needle.size()) return {};
  const std::size_t last_start = end - needle.size();
  const auto first = std::lower_bound(positions.begin(), positions.end(), start);
  const auto past = std::upper_bound(first, positions.end(), last_start);
  return {first, past};
}

bool TextIndex::occurs_before(std::string_view before, std::string_view needle, std::size_t start,
                              std::size_t end) {
  const std::size_t length = before.size();
  auto [entry, fresh] = preceding_.try_emplace(Preceding{std::string(needle), start, end, length});
  if (fresh) {
    for (const std::uint32_t at : positions_within(needle, start, end)) {
      // The text before the needle must not reach back past start; this also keeps at - length
      // from wrapping.
      if (at - start >= length) entry->second.insert(text_.substr(at - length, length));
    }
  }
  return entry->second.contains(before);
}

std::size_t TextIndex::line_start(std::size_t at) {
  const std::vector<std::uint32_t>& feeds = positions_of("\n");
  // A line feed belongs to the line it ends: in "ab\ncd", at 2 gives 0 and at 3 gives 3.
  const auto after = std::lower_bound(feeds.begin(), feeds.end(), at);
  return after == feeds.begin() ? 0 : *(after - 1) + std::size_t{1};
}

std::size_t TextIndex::line_end(std::size_t at) {
  const std::vector<std::uint32_t>& feeds = positions_of("\n");
  const auto feed = std::lower_bound(feeds.begin(), feeds.end(), at);
  return feed == feeds.end() ? text_.size() : *feed;
}

bool TextIndex::occurs_within(std::string_view needle, std::size_t start, std::size_t end) {
  return !positions_within(needle, start, end).empty();
}

}  // namespace tolvar
