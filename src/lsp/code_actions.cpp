#include "lsp/code_actions.h"

#include <algorithm>
#include <optional>
#include <string>

#include "lsp/diagnostics.h"
#include "lsp/fix_actions.h"
#include "rules/suppression.h"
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

// What a quick fix needs of the finding's place: the document, its lines
// both ways, and where the finding starts.
struct Place {
  const Document& document;
  const TextLines& lines;
  const Diagnostic& finding;
};

// The line that tolvar reads a finding's suppression comments from: from
// its start to the next line feed, a lone carriage return included.
struct FeedLine {
  std::size_t start;
  std::string_view text;
};

FeedLine feed_line(const Place& place) {
  const std::string_view text = place.document.file.text;
  const std::size_t start = place.lines.line_start_of(place.finding);
  const std::size_t feed = text.find('\n', start);
  return FeedLine{start, text.substr(start, feed == std::string_view::npos ? feed : feed - start)};
}

// The innermost node around byte `offset` (starting at or before it), found
// from the root down with one cursor (no recursion, any depth).
TSNode node_at(TSNode root, std::size_t offset) {
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  TSNode found = root;
  while (ts_tree_cursor_goto_first_child_for_byte(&cursor, static_cast<std::uint32_t>(offset)) >=
         0) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    if (ts_node_start_byte(node) > offset) break;
    found = node;
  }
  ts_tree_cursor_delete(&cursor);
  return found;
}

// Whether the byte lies strictly inside a string, looked at from the root down.
bool inside_string(TSNode root, std::size_t offset) {
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  bool inside = false;
  while (!inside && ts_tree_cursor_goto_first_child_for_byte(
                        &cursor, static_cast<std::uint32_t>(offset)) >= 0) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    if (ts_node_start_byte(node) >= offset) break;
    inside = kind_of(node) == NodeKind::String && ts_node_end_byte(node) > offset;
  }
  ts_tree_cursor_delete(&cursor);
  return inside;
}

// Whether tolvar's line around byte `offset` holds a carriage return that
// ends a line alone. The parser that tolvar uses reads a comment on to the
// next line feed there, so a comment added to such a line can hide the rest
// of the line from tolvar or break the tree.
bool holds_lone_carriage_return(std::string_view text, std::size_t offset) {
  const std::size_t feed_before =
      offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  const std::size_t start = feed_before == std::string_view::npos ? 0 : feed_before + 1;
  const std::size_t feed = std::min(text.find('\n', start), text.size());
  const std::size_t last =
      feed > start && text[feed - 1] == '\r' && feed < text.size() ? feed - 1 : feed;
  return text.substr(start, last - start).find('\r') != std::string_view::npos;
}

// The end of the editor's line that holds byte `offset`, before its break.
std::size_t editor_line_end(const LineIndex& lines, std::size_t offset) {
  const std::size_t line = lines.line_of(offset);
  return lines.start(line) + lines.content(line).size();
}

// The code added to the ignore list that tolvar reads on the line (the
// first marker of the line), when that marker is in a comment on the
// editor's line of the finding.
std::optional<Insertion> merge_into_list(const Place& place, const FeedLine& line,
                                         std::size_t marker) {
  const LineIndex& lines = place.lines.protocol_lines();
  const std::size_t marker_offset = line.start + marker;
  const TSNode comment = node_at(root_node(*place.document.tree), marker_offset);
  if (kind_of(comment) != NodeKind::Comment) return std::nullopt;
  if (lines.line_of(marker_offset) != lines.line_of(place.finding.node.start)) {
    return std::nullopt;  // the edit would land on another line
  }
  const std::size_t comment_end =
      std::min<std::size_t>(ts_node_end_byte(comment), editor_line_end(lines, marker_offset));
  const std::size_t open = marker + IGNORE_MARKER.size() - 1;
  const std::size_t close = line.text.find(']', open + 1);
  const std::string code(place.finding.code());
  if (close == std::string_view::npos || line.start + close >= comment_end) {
    return Insertion{comment_end, ", " + code + "]"};
  }
  const bool empty_list = trim(line.text.substr(open + 1, close - open - 1)).empty();
  return Insertion{line.start + close, (empty_list ? "" : ", ") + code};
}

// A new ignore comment at the end of the editor's line of the finding. A
// comment cannot follow a line continuation, inside a string that goes on
// below it would be text, and see above for carriage returns alone.
std::optional<Insertion> new_comment(const Place& place) {
  const std::string_view text = place.document.file.text;
  const LineIndex& lines = place.lines.protocol_lines();
  const std::size_t offset = place.finding.node.start;
  const std::size_t end = editor_line_end(lines, offset);
  const std::string_view code_part = trim_end(
      text.substr(lines.start(lines.line_of(offset)), end - lines.start(lines.line_of(offset))));
  if (!code_part.empty() && code_part.back() == '\\') return std::nullopt;
  if (holds_lone_carriage_return(text, offset)) return std::nullopt;
  if (inside_string(root_node(*place.document.tree), end)) return std::nullopt;
  return Insertion{end,
                   "  " + std::string(IGNORE_MARKER) + std::string(place.finding.code()) + "]"};
}

// Whether tolvar reads the edited line as silencing the finding.
bool silences(const FeedLine& line, const Insertion& insertion, const Place& place) {
  if (insertion.offset < line.start || insertion.offset > line.start + line.text.size()) {
    return false;
  }
  std::string edited(line.text);
  edited.insert(insertion.offset - line.start, insertion.text);
  return line_suppresses(edited, place.finding.node.start - line.start, place.finding.code());
}

// Adds the code to the line's ignore list, or appends an ignore comment;
// nothing where tolvar would not read the result as silencing the finding
// (a marker inside a string that comes first, say).
std::optional<Insertion> ignore_insertion(const Place& place) {
  const FeedLine line = feed_line(place);
  const std::size_t marker = line.text.find(IGNORE_MARKER);
  auto insertion =
      marker == std::string_view::npos ? new_comment(place) : merge_into_list(place, line, marker);
  if (!insertion || !silences(line, *insertion, place)) return std::nullopt;
  return insertion;
}

// The import statement that starts at the byte, found from the root down.
std::optional<TSNode> import_at(TSNode root, std::size_t offset) {
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  std::optional<TSNode> found;
  while (!found && ts_tree_cursor_goto_first_child_for_byte(
                       &cursor, static_cast<std::uint32_t>(offset)) >= 0) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    if (ts_node_start_byte(node) > offset) break;
    if (ts_node_start_byte(node) == offset && is_import_statement(node, FutureImports::Excluded))
      found = node;
  }
  ts_tree_cursor_delete(&cursor);
  return found;
}

// A "# NOTE:" line above the import's group, indented like it and ending
// like its line; only when the group's first import starts its line (after
// `if x: import y` a comment line above would not stand right above the
// import), and not before a carriage return alone (see above).
std::optional<Insertion> note_insertion(const Place& place) {
  auto import = import_at(root_node(*place.document.tree), place.finding.node.start);
  if (!import) return std::nullopt;
  for (TSNode previous = ts_node_prev_named_sibling(*import);
       !ts_node_is_null(previous) && is_import_statement(previous, FutureImports::Excluded);
       previous = ts_node_prev_named_sibling(previous)) {
    import = previous;
  }
  const std::string_view text = place.document.file.text;
  const LineIndex& lines = place.lines.protocol_lines();
  const std::size_t start = ts_node_start_byte(*import);
  const std::size_t line = lines.line_of(start);
  const std::string_view indent = text.substr(lines.start(line), start - lines.start(line));
  if (!trim(indent).empty()) return std::nullopt;
  const std::size_t content_end = lines.start(line) + lines.content(line).size();
  if (holds_lone_carriage_return(text, start)) return std::nullopt;
  const std::size_t next = line + 1 < lines.count() ? lines.start(line + 1) : text.size();
  const std::string_view line_break =
      next > content_end ? text.substr(content_end, next - content_end) : "\n";
  return Insertion{lines.start(line), std::string(indent) + "# NOTE: why this import is nested" +
                                          std::string(line_break)};
}

// A quick fix of the finding at `place` that inserts text.
CodeAction quick_fix(const Place& place, std::string title, const json& diagnostic,
                     const Insertion& insertion) {
  const Position at =
      position_of(place.lines.protocol_lines(), insertion.offset, place.lines.encoding());
  return CodeAction{.title = std::move(title),
                    .kind = "quickfix",
                    .diagnostic = diagnostic,
                    .uri = place.document.uri,
                    .edits = {TextEdit{Range{at, at}, insertion.text}}};
}

// The engine's checked fix of the finding at `index`, when it offers one.
const Fix* fix_of(const std::vector<Fix>& fixes, std::size_t index) {
  const auto found = std::find_if(fixes.begin(), fixes.end(),
                                  [&](const Fix& fix) { return fix.finding == index; });
  return found == fixes.end() ? nullptr : &*found;
}

void append_quick_fixes(std::vector<CodeAction>& actions, const CodeActionRequest& request,
                        TextLines& lines) {
  const Document& document = request.document;
  const RuleTexts rules(request.docs_base);
  std::vector<Fix> fixes;
  if (request.fixes != nullptr) {
    fixes = offered_fixes(document.file, request.findings, *request.fixes,
                          {request.range.start.line + 1, request.range.end.line + 1});
  }
  const EditedText text{document, lines.protocol_lines(), request.encoding};
  for (std::size_t index = 0; index < request.findings.size(); ++index) {
    const Diagnostic& finding = request.findings[index];
    const Range place = lines.range_of(finding);
    if (place.start.line < request.range.start.line || place.start.line > request.range.end.line)
      continue;
    const json diagnostic = diagnostic_json(finding, place, rules);
    if (const Fix* fix = fix_of(fixes, index)) {
      actions.push_back(fix_action(text, *fix, diagnostic));
    }
    const Place at{document, lines, finding};
    if (const auto insertion = ignore_insertion(at)) {
      actions.push_back(quick_fix(at, "Ignore " + std::string(finding.code()) + " on this line",
                                  diagnostic, *insertion));
    }
    if (finding.rule != Rule::NestedImport) continue;
    if (const auto insertion = note_insertion(at)) {
      actions.push_back(
          quick_fix(at, "Add a NOTE comment above the nested import", diagnostic, *insertion));
    }
  }
}

// Every safe fix of the document, as tolvar-fix makes them.
void append_fix_all(std::vector<CodeAction>& actions, const CodeActionRequest& request,
                    const TextLines& lines) {
  if (request.fixes == nullptr || request.findings.empty()) return;
  FixContext safe = *request.fixes;
  safe.options.unsafe = false;
  const FileFixes fixed = fix_file(request.document.file, request.findings, safe);
  const EditedText text{request.document, lines.protocol_lines(), request.encoding};
  if (auto action = fix_all_action(text, fixed.text)) actions.push_back(std::move(*action));
}

}  // namespace

std::vector<CodeAction> code_actions(const CodeActionRequest& request) {
  std::vector<CodeAction> actions;
  if (!request.document.tree) return actions;
  TextLines lines(request.document.file.text, request.encoding);
  if (request.quick_fixes) append_quick_fixes(actions, request, lines);
  if (request.fix_all) append_fix_all(actions, request, lines);
  return actions;
}

}  // namespace tolvar::lsp
