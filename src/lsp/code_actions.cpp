#include "lsp/code_actions.h"

#include <optional>
#include <string>

#include "lsp/diagnostics.h"
#include "source/node_kinds.h"
#include "source/text.h"

namespace tolvar::lsp {
namespace {

constexpr std::string_view IGNORE_MARKER = "# tolvar: ignore[";

// An insertion at a byte offset.
struct Insertion {
  std::size_t offset;
  std::string text;
};

// The line holding byte `offset`, as tolvar's suppression reads it: up to
// the line feed, and without a carriage return before it.
struct SourceLine {
  std::size_t start;
  std::size_t content_end;
  std::string_view text;
  std::string_view line_break;  // "\r\n", "\n" or "" at the end of the text
};

SourceLine line_around(std::string_view text, std::size_t offset) {
  const std::size_t feed_before =
      offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  const std::size_t start = feed_before == std::string_view::npos ? 0 : feed_before + 1;
  std::size_t end = text.find('\n', start);
  std::string_view line_break = "\n";
  if (end == std::string_view::npos) {
    end = text.size();
    line_break = "";
  }
  if (end > start && text[end - 1] == '\r') {
    --end;
    if (!line_break.empty()) line_break = "\r\n";
  }
  return SourceLine{start, end, text.substr(start, end - start), line_break};
}

// The deepest node that holds the byte strictly inside it, tried from the
// root down with one cursor (no recursion, any depth).
bool inside_string(TSNode root, std::size_t offset) {
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  bool inside = false;
  while (!inside && ts_tree_cursor_goto_first_child_for_byte(
                        &cursor, static_cast<std::uint32_t>(offset)) >= 0) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    if (ts_node_start_byte(node) >= offset) break;
    inside = std::string_view(ts_node_type(node)) == "string" && ts_node_end_byte(node) > offset;
  }
  ts_tree_cursor_delete(&cursor);
  return inside;
}

// Adds the code to the line's ignore list, or appends an ignore comment.
std::optional<Insertion> ignore_insertion(const Document& document, std::size_t offset,
                                          std::string_view code) {
  const SourceLine line = line_around(document.file.text, offset);
  const std::size_t marker = line.text.find(IGNORE_MARKER);
  if (marker != std::string_view::npos) {
    const std::size_t open = marker + IGNORE_MARKER.size() - 1;
    const std::size_t close = line.text.find(']', open + 1);
    if (close == std::string_view::npos) {
      return Insertion{line.content_end, ", " + std::string(code) + "]"};
    }
    const bool empty_list = trim(line.text.substr(open + 1, close - open - 1)).empty();
    return Insertion{line.start + close, (empty_list ? "" : ", ") + std::string(code)};
  }
  // A comment cannot follow a line continuation, and inside a string that
  // goes on below it would be text, not a comment.
  const std::string_view code_part = trim_end(line.text);
  if (!code_part.empty() && code_part.back() == '\\') return std::nullopt;
  if (inside_string(root_node(*document.tree), line.content_end)) return std::nullopt;
  return Insertion{line.content_end, "  " + std::string(IGNORE_MARKER) + std::string(code) + "]"};
}

bool is_import(TSNode node) {
  const NodeKind kind = kind_of(node);
  return kind == NodeKind::ImportStatement || kind == NodeKind::ImportFromStatement;
}

// The import statement that starts at the byte, found from the root down.
std::optional<TSNode> import_at(TSNode root, std::size_t offset) {
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  std::optional<TSNode> found;
  while (!found && ts_tree_cursor_goto_first_child_for_byte(
                       &cursor, static_cast<std::uint32_t>(offset)) >= 0) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    if (ts_node_start_byte(node) > offset) break;
    if (ts_node_start_byte(node) == offset && is_import(node)) found = node;
  }
  ts_tree_cursor_delete(&cursor);
  return found;
}

// A "# NOTE:" line above the import's group, indented like it; only when the
// group's first import starts its line (after `if x: import y` a comment
// line above would not stand right above the import).
std::optional<Insertion> note_insertion(const Document& document, std::size_t offset) {
  auto import = import_at(root_node(*document.tree), offset);
  if (!import) return std::nullopt;
  for (TSNode previous = ts_node_prev_named_sibling(*import);
       !ts_node_is_null(previous) && is_import(previous);
       previous = ts_node_prev_named_sibling(previous)) {
    import = previous;
  }
  const std::size_t start = ts_node_start_byte(*import);
  const SourceLine line = line_around(document.file.text, start);
  const std::string_view indent = line.text.substr(0, start - line.start);
  if (!trim(indent).empty()) return std::nullopt;
  const std::string_view line_break = line.line_break.empty() ? "\n" : line.line_break;
  return Insertion{line.start, std::string(indent) + "# NOTE: why this import is nested" +
                                   std::string(line_break)};
}

json quick_fix(const Document& document, std::string_view title, const json& diagnostic,
               const Insertion& insertion, PositionEncoding encoding, const LineStarts& lines) {
  const Position at = position_of(document.file.text, lines, insertion.offset, encoding);
  const json edit = {{"range", range_json(Range{at, at})}, {"newText", insertion.text}};
  return json{{"title", title},
              {"kind", "quickfix"},
              {"diagnostics", json::array({diagnostic})},
              {"edit", {{"changes", {{document.uri, json::array({edit})}}}}}};
}

}  // namespace

json code_actions(const Document& document, const std::vector<Diagnostic>& findings,
                  const Range& range, PositionEncoding encoding, std::string_view docs_base) {
  json actions = json::array();
  if (!document.tree) return actions;
  const TextLines lines(document.file.text);
  for (const Diagnostic& finding : findings) {
    const Range place = lines.range_of(finding, encoding);
    if (place.start.line < range.start.line || place.start.line > range.end.line) continue;
    const json diagnostic = diagnostic_json(finding, place, docs_base);
    const std::size_t offset = lines.offset_of(finding);
    if (const auto insertion = ignore_insertion(document, offset, finding.code())) {
      actions.push_back(quick_fix(document,
                                  "Ignore " + std::string(finding.code()) + " on this line",
                                  diagnostic, *insertion, encoding, lines.protocol_lines()));
    }
    if (finding.rule != Rule::NestedImport) continue;
    if (const auto insertion = note_insertion(document, offset)) {
      actions.push_back(quick_fix(document, "Add a NOTE comment above the nested import",
                                  diagnostic, *insertion, encoding, lines.protocol_lines()));
    }
  }
  return actions;
}

}  // namespace tolvar::lsp
