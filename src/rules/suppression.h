// Per-line suppression comments: "# noqa" and "# tolvar: ignore[CODES]".
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tolvar {

// The suppression comments of one file, read once per line that has a
// finding: a long line with many findings is not searched again for each.
class LineSuppressions {
 public:
  explicit LineSuppressions(std::string_view source) : source_(source) {}

  // Whether the line holding byte `offset` silences `code`. `column` is the
  // offset's distance from its line's start, as tree-sitter counts it; it
  // saves searching back through a long line.
  bool silence(std::size_t offset, std::size_t column, std::string_view code);

  // The same when the column is not known.
  bool silence(std::size_t offset, std::string_view code);

 private:
  struct Line {
    bool noqa = false;
    std::unordered_set<std::string_view> listed;  // trimmed codes of the ignore list
    bool silences(std::string_view code) const { return noqa || listed.contains(code); }
  };
  const Line& line_from(std::size_t start);

  std::string_view source_;
  std::unordered_map<std::size_t, Line> lines_;  // by the line's first byte
};

// Whether the source line holding byte `offset` silences `code`.
bool line_suppresses(std::string_view source, std::size_t offset, std::string_view code);

}  // namespace tolvar
