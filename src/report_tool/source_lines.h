// The analysed files' lines, for the formats that show a line or count its
// columns in characters. Findings are written in tolvar's order, file by
// file, so one file is held at a time and each is read once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "source/line_index.h"

namespace tolvar::report_tool {

// Where a finding's column points in its line, counted three ways. When the
// line cannot be had (the file cannot be read, is shorter, or the byte
// column falls inside a character), `from_source` is false and the other
// counts repeat the byte column.
struct Columns {
  std::size_t bytes = 1;
  std::size_t characters = 1;   // Unicode code points from 1
  std::size_t utf16_units = 1;  // UTF-16 code units from 1, as SARIF and editors count
  bool from_source = false;
};

class SourceLines {
 public:
  SourceLines() = default;
  // The index points into the text: no copies.
  SourceLines(const SourceLines&) = delete;
  SourceLines& operator=(const SourceLines&) = delete;

  // The line's text without its line ending, or nothing when `path` cannot be
  // read or has no such line. Valid until the next call.
  std::optional<std::string_view> line(std::string_view path, std::size_t line_number);

 private:
  void load(std::string_view path);

  std::string path_;
  bool loaded_ = false;
  std::string text_;
  std::optional<LineIndex> lines_;  // over text_, once a file was asked for
};

// Counts `byte_column` (from 1) of `line` in characters and UTF-16 units;
// `line` is nothing when the source could not be had.
Columns columns_of(std::optional<std::string_view> line, std::size_t byte_column);

}  // namespace tolvar::report_tool
