#include "lsp/positions.h"

#include <algorithm>

namespace tolvar::lsp {
namespace {

// The length of the UTF-8 sequence that a lead byte starts.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

// How many units of the position encoding a character takes: a character
// outside the Basic Multilingual Plane is a surrogate pair in UTF-16.
std::uint32_t units_of(std::size_t length, PositionEncoding encoding) {
  if (encoding == PositionEncoding::Utf8) return static_cast<std::uint32_t>(length);
  return length == 4 ? 2 : 1;
}

}  // namespace

LineStarts::LineStarts(std::string_view text) {
  starts_.push_back(0);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      starts_.push_back(at + 1);
    } else if (text[at] == '\r') {
      if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
      starts_.push_back(at + 1);
    }
  }
}

std::string_view LineStarts::content(std::string_view text, std::size_t line) const {
  const std::size_t begin = starts_[line];
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text.size();
  while (end > begin && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

std::size_t LineStarts::line_of(std::size_t offset) const {
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                  starts_.begin()) -
         1;
}

std::optional<std::size_t> byte_offset(std::string_view text, const LineStarts& lines,
                                       Position position, PositionEncoding encoding) {
  if (position.line == lines.count() && position.character == 0) return text.size();
  if (position.line >= lines.count()) return std::nullopt;
  const std::string_view line = lines.content(text, position.line);
  std::size_t at = 0;
  std::uint32_t units = 0;
  while (units < position.character && at < line.size()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(line[at]));
    units += units_of(length, encoding);
    at += length;
  }
  if (units > position.character) return std::nullopt;  // inside a character
  return lines.start(position.line) + std::min(at, line.size());
}

std::uint32_t units_between(std::string_view text, std::size_t from, std::size_t to,
                            PositionEncoding encoding) {
  if (encoding == PositionEncoding::Utf8) return static_cast<std::uint32_t>(to - from);
  std::uint32_t units = 0;
  for (std::size_t at = from; at < to;) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[at]));
    units += units_of(length, encoding);
    at += length;
  }
  return units;
}

Position position_of(std::string_view text, const LineStarts& lines, std::size_t offset,
                     PositionEncoding encoding) {
  offset = std::min(offset, text.size());
  const std::size_t line = lines.line_of(offset);
  return Position{static_cast<std::uint32_t>(line),
                  units_between(text, lines.start(line), offset, encoding)};
}

}  // namespace tolvar::lsp
