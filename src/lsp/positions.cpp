#include "lsp/positions.h"

#include <algorithm>

namespace tolvar::lsp {

ColumnUnit column_unit(PositionEncoding encoding) {
  return encoding == PositionEncoding::Utf8 ? ColumnUnit::Bytes : ColumnUnit::Utf16;
}

std::optional<std::size_t> byte_offset(const LineIndex& lines, Position position,
                                       PositionEncoding encoding) {
  if (position.line == lines.count() && position.character == 0) return lines.text().size();
  if (position.line >= lines.count()) return std::nullopt;
  const auto column =
      byte_after_units(lines.content(position.line), position.character, column_unit(encoding));
  if (!column) return std::nullopt;  // inside a character
  return lines.start(position.line) + *column;
}

std::uint32_t units_between(std::string_view text, std::size_t from, std::size_t to,
                            PositionEncoding encoding) {
  return static_cast<std::uint32_t>(units_in(text.substr(from, to - from), column_unit(encoding)));
}

Position position_of(const LineIndex& lines, std::size_t offset, PositionEncoding encoding) {
  offset = std::min(offset, lines.text().size());
  const std::size_t line = lines.line_of(offset);
  return Position{static_cast<std::uint32_t>(line),
                  units_between(lines.text(), lines.start(line), offset, encoding)};
}

}  // namespace tolvar::lsp
