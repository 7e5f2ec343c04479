// TOL-003 nested-import: an import below module level, unless a comment
// that mentions NOTE stands right above it or above its import group.
#include <algorithm>

#include "rules/checks.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

bool contains_note_ignoring_case(std::string_view line) {
  for (std::size_t at = 0; at + 4 <= line.size(); ++at) {
    if (equals_ignoring_ascii_case(line.substr(at, 4), "note")) return true;
  }
  return false;
}

// Hands out the lines of `text` from the last to the first, each without its
// line feed and without a carriage return just before it. The last line is
// the piece after the final line feed (the text before the import on its
// own line).
class LinesBackwards {
 public:
  explicit LinesBackwards(std::string_view text) : text_(text) {}

  bool next(std::string_view& line) {
    if (done_) return false;
    const std::size_t feed = end_ == 0 ? std::string_view::npos : text_.rfind('\n', end_ - 1);
    const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
    line = text_.substr(start, end_ - start);
    if (end_ < text_.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (feed == std::string_view::npos) {
      done_ = true;
    } else {
      end_ = feed;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t end_ = text_.size();
  bool done_ = false;
};

bool is_blank(std::string_view line) { return trim(line).empty(); }

bool is_comment_line(std::string_view line) {
  const std::string_view rest = trim_start(line);
  return !rest.empty() && rest.front() == '#';
}

// Whether the text just above an import group ends in a comment block
// (blank lines allowed around and inside it) that mentions "note" in any case.
bool has_note_comment_above(std::string_view text_before_group) {
  LinesBackwards lines(text_before_group);
  std::string_view line;
  while (lines.next(line)) {
    if (is_blank(line)) continue;
    if (!is_comment_line(line)) return false;
    if (contains_note_ignoring_case(line)) return true;
  }
  return false;
}

// Whether the import continues a group: its previous named sibling is an
// import too. tree-sitter finds that sibling by descending from the root, so
// the cost follows the depth, not the number of statements before it.
bool continues_import_group(TSNode import) {
  const TSNode previous = ts_node_prev_named_sibling(import);
  return !ts_node_is_null(previous) && is_import_statement(previous, FutureImports::Excluded);
}

// Calls `visit` with `group_start` and each import of the unbroken run of
// named siblings that follows it; any other named node ends the run.
template <typename Visit>
void for_each_import_of_group(TSNode group_start, TSNode parent, Visit&& visit) {
  TSTreeCursor cursor = ts_tree_cursor_new(parent);
  // Lands on the first child that ends after the group's start byte: the
  // group start itself unless zero-width children sit in front of it.
  bool found =
      ts_tree_cursor_goto_first_child_for_byte(&cursor, ts_node_start_byte(group_start)) >= 0;
  while (found && !ts_node_eq(ts_tree_cursor_current_node(&cursor), group_start)) {
    found = ts_tree_cursor_goto_next_sibling(&cursor);
  }
  if (!found) {
    visit(group_start);
  } else {
    do {
      const TSNode child = ts_tree_cursor_current_node(&cursor);
      if (!is_named(child)) continue;
      if (!is_import_statement(child, FutureImports::Excluded)) break;
      visit(child);
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

}  // namespace

// Imports in a row (blank lines allowed, comments and other statements not)
// share one verdict, decided by the comment above the first of them. The
// group is judged once, when the walk reaches its first import, so a long
// run costs linear time; each of its imports is reported at its own node.
void check_nested_import(const RuleContext& ctx, TSNode import) {
  if (ctx.ancestors.empty()) return;
  const TSNode parent = ctx.ancestors.back();
  if (kind_of(parent) == NodeKind::Module || continues_import_group(import)) return;
  const std::size_t group_offset =
      std::min<std::size_t>(ts_node_start_byte(import), ctx.source.size());
  if (has_note_comment_above(ctx.source.substr(0, group_offset))) return;
  for_each_import_of_group(import, parent, [&](TSNode member) {
    emit(ctx, member, Rule::NestedImport, "nested import requires a preceding NOTE comment");
  });
}

}  // namespace tolvar
