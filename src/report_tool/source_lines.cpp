#include "report_tool/source_lines.h"

#include <filesystem>

#include "source/file_io.h"

namespace tolvar::report_tool {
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
  lines_.emplace(text_, LineBreaks::Feed);
}

std::optional<std::string_view> SourceLines::line(std::string_view path, std::size_t line_number) {
  if (path != path_ || !lines_) load(path);
  if (!loaded_ || line_number == 0 || line_number > lines_->count()) return std::nullopt;
  return lines_->content(line_number - 1);
}

Columns columns_of(std::optional<std::string_view> line, std::size_t byte_column) {
  Columns columns{byte_column, byte_column, byte_column, false};
  const std::size_t offset = byte_column - 1;
  if (!line || offset > line->size() || !starts_character(*line, offset)) return columns;
  const std::string_view before = line->substr(0, offset);
  return {byte_column, 1 + units_in(before, ColumnUnit::CodePoints),
          1 + units_in(before, ColumnUnit::Utf16), true};
}

}  // namespace tolvar::report_tool
