/*
 * Turns byte changes into tree-sitter edits and parses the new text against an edited copy of the
 * old tree. reparse_changed first walks the changes in ascending order with one PointScan, which
 * yields their rows and columns in the old text, and only then applies the edits, last first.
 */
#include "source/tree_edits.h"

#include <algorithm>
#include <vector>

namespace tolvar {
namespace {

// The points of ascending offsets, in one pass over the text.
class PointScan {
 public:
  explicit PointScan(std::string_view text) : text_(text) {}

  // Offsets must not go down between calls, as the scan never steps back, nor exceed the text's
  // size. In "ab\ncd", 2 gives row 0, column 2 and 4 gives row 1, column 1.
  TSPoint at(std::size_t offset) {
    for (; scanned_ < offset; ++scanned_) {
      if (text_[scanned_] != '\n') continue;
      ++row_;
      line_start_ = scanned_ + 1;
    }
    return TSPoint{row_, static_cast<std::uint32_t>(offset - line_start_)};
  }

 private:
  std::string_view text_;
  std::size_t scanned_ = 0;
  std::uint32_t row_ = 0;
  std::size_t line_start_ = 0;
};

}  // namespace

TSPoint point_at(std::string_view text, std::size_t offset) { return PointScan(text).at(offset); }

TSPoint point_after(TSPoint start, std::string_view inserted) {
  const std::size_t last_break = inserted.rfind('\n');
  if (last_break == std::string_view::npos) {
    return TSPoint{start.row, start.column + static_cast<std::uint32_t>(inserted.size())};
  }
  const auto rows = static_cast<std::uint32_t>(std::count(inserted.begin(), inserted.end(), '\n'));
  // Past a line feed the start column no longer counts: "x\nyz" put at row 2, column 7 ends at row
  // 3, column 2.
  return TSPoint{start.row + rows, static_cast<std::uint32_t>(inserted.size() - last_break - 1)};
}

std::optional<SyntaxTree> reparse_changed(const SyntaxTree& before, std::string_view before_text,
                                          std::span<const TextChange> changes,
                                          std::string_view after_text) {
  std::vector<TSInputEdit> edits;
  edits.reserve(changes.size());
  PointScan scan(before_text);
  for (const TextChange& change : changes) {
    const TSPoint start = scan.at(change.start);
    const TSPoint old_end = scan.at(change.end);
    // Earlier changes do not shift this end, because they are applied later: [4, 6) replaced with
    // "abc" ends at 7.
    const auto new_end = static_cast<std::uint32_t>(change.start + change.text.size());
    edits.push_back(
        {change.start, change.end, new_end, start, old_end, point_after(start, change.text)});
  }
  SyntaxTree after{python_parser({}),
                   std::unique_ptr<TSTree, TreeDeleter>(ts_tree_copy(before.tree.get()))};
  // From the last change back, so that each edit's offsets are still those
  // of the text before the changes.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    ts_tree_edit(after.tree.get(), &*edit);
  }
  if (!reparse_source(after, after_text)) return std::nullopt;
  return after;
}

}  // namespace tolvar
