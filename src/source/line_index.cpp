#include "source/line_index.h"

#include <algorithm>

namespace tolvar {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that a lead byte starts.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// The units a character of `length` bytes takes: a character outside the
// Basic Multilingual Plane is a surrogate pair in UTF-16.
std::size_t units_of(std::size_t length, ColumnUnit unit) {
  switch (unit) {
    case ColumnUnit::Bytes:
      return length;
    case ColumnUnit::CodePoints:
      return 1;
    case ColumnUnit::Utf16:
      return length == 4 ? 2 : 1;
  }
  return 1;
}

}  // namespace

LineIndex::LineIndex(std::string_view text, LineBreaks breaks) : text_(text) {
  starts_.push_back(0);
  if (breaks == LineBreaks::Feed) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
      starts_.push_back(at + 1);
    }
    return;
  }
  // Two searches of one byte each rather than find_first_of, which looks
  // every byte up in its set: most texts hold no "\r", and then the
  // second search ends at once.
  std::size_t feed = text.find('\n');
  std::size_t ret = text.find('\r');
  while (feed != std::string_view::npos || ret != std::string_view::npos) {
    std::size_t at = std::min(feed, ret);
    if (at == ret && at + 1 == feed) ++at;  // "\r\n" is one break
    starts_.push_back(at + 1);
    if (feed <= at) feed = text.find('\n', at + 1);
    if (ret <= at) ret = text.find('\r', at + 1);
  }
}

std::string_view LineIndex::content(std::size_t line) const {
  const std::size_t begin = starts_[line];
  // Before the "\n" or the lone "\r" that ends the line; a "\r" before that
  // belongs to the break too (and ends the last line of tolvar's lines).
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
  if (end > begin && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
}

std::size_t LineIndex::line_of(std::size_t offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

bool starts_character(std::string_view text, std::size_t offset) {
  return offset >= text.size() || !is_continuation(static_cast<unsigned char>(text[offset]));
}

std::size_t units_in(std::string_view prefix, ColumnUnit unit) {
  if (unit == ColumnUnit::Bytes) return prefix.size();
  std::size_t units = 0;
  for (const char byte : prefix) {
    const auto value = static_cast<unsigned char>(byte);
    if (!is_continuation(value)) units += units_of(value >= 0xF0 ? 4 : 1, unit);
  }
  return units;
}

std::optional<std::size_t> byte_after_units(std::string_view line, std::size_t units,
                                            ColumnUnit unit) {
  std::size_t at = 0;
  std::size_t counted = 0;
  while (counted < units && at < line.size()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(line[at]));
    counted += units_of(length, unit);
    at += length;
  }
  if (counted > units) return std::nullopt;  // inside a character
  return std::min(at, line.size());
}

}  // namespace tolvar
