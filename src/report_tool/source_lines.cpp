#include "report_tool/source_lines.h"

#include <filesystem>

#include "source/file_io.h"

namespace tolvar::report_tool {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void SourceLines::load(std::string_view path) {
  path_ = path;
  // Only regular files: a report naming a device or a pipe must not make
  // tolvar-report read without end or wait.
  std::error_code failed;
  FileContent content;
  const bool regular = std::filesystem::is_regular_file(path_, failed);
  if (regular) content = read_whole_file(path_, MAX_SOURCE_SIZE);
  loaded_ = regular && content.failure == ReadFailure::None;
  text_ = loaded_ ? std::move(content.bytes) : std::string();
  line_starts_.assign(1, 0);
  for (std::size_t at = text_.find('\n'); at != std::string::npos; at = text_.find('\n', at + 1))
    line_starts_.push_back(at + 1);
}

std::optional<std::string_view> SourceLines::line(std::string_view path, std::size_t line_number) {
  if (path != path_ || line_starts_.empty()) load(path);
  if (!loaded_ || line_number == 0 || line_number > line_starts_.size()) return std::nullopt;
  const std::size_t start = line_starts_[line_number - 1];
  std::size_t end =
      line_number < line_starts_.size() ? line_starts_[line_number] - 1 : text_.size();
  if (end > start && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(start, end - start);
}

Columns columns_of(std::optional<std::string_view> line, std::size_t byte_column) {
  Columns columns{byte_column, byte_column, byte_column, false};
  const std::size_t offset = byte_column - 1;
  if (!line || offset > line->size()) return columns;
  if (offset < line->size() && is_continuation(static_cast<unsigned char>((*line)[offset])))
    return columns;
  columns = {byte_column, 1, 1, true};
  for (const char byte : line->substr(0, offset)) {
    const auto value = static_cast<unsigned char>(byte);
    if (is_continuation(value)) continue;
    ++columns.characters;
    // A character of four UTF-8 bytes lies outside the Basic Multilingual
    // Plane and takes a surrogate pair in UTF-16.
    columns.utf16_units += value >= 0xF0 ? 2 : 1;
  }
  return columns;
}

}  // namespace tolvar::report_tool
