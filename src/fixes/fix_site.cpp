/*
 * Helpers for working out a fix's edits: they find the syntax node of a finding, test what
 * surrounds or fills a node, and widen byte ranges to whole lines. The line helpers work on the
 * source bytes alone. An empty optional means that no node matched or that the lines hold other
 * text too.
 */
#include "fixes/fix_site.h"

#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {

std::optional<TSNode> node_at_finding(const FixSite& site, NodeKind kind) {
  const FindingNode& wanted = site.finding.node;
  if (wanted.kind != kind) return std::nullopt;
  // From the innermost node at the start outwards, through the nodes that
  // start there and end no later.
  for (TSNode node = ts_node_descendant_for_byte_range(site.root, wanted.start, wanted.start);
       !ts_node_is_null(node) && ts_node_start_byte(node) == wanted.start &&
       ts_node_end_byte(node) <= wanted.end;
       node = ts_node_parent(node)) {
    // Nested nodes can share both ends, so a node of another kind with the right span doesn't end
    // the climb.
    if (ts_node_end_byte(node) == wanted.end && kind_of(node) == kind) return node;
  }
  return std::nullopt;
}

bool holds_comment_or_error(TSNode node) {
  // Covers errors anywhere below the node as well, which leaves only comments for the walk to look
  // for.
  if (ts_node_has_error(node)) return true;
  bool found = false;
  walk_subtree(node, [&](TSNode child) {
    if (kind_of(child) == NodeKind::Comment) found = true;
    return found ? Descend::Stop : Descend::Into;
  });
  return found;
}

bool on_one_line(TSNode node) {
  return ts_node_start_point(node).row == ts_node_end_point(node).row;
}

// The climb starts at the parent, so a function's own node yields the scope around it.
NodeKind enclosing_scope_kind(TSNode node) {
  for (TSNode up = ts_node_parent(node); !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition ||
        kind == NodeKind::Module || kind == NodeKind::Lambda) {
      return kind;
    }
  }
  return NodeKind::Module;
}

namespace {

// Counting the carriage return makes the empty lines of CRLF text blank too.
bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\f") == std::string_view::npos;
}

}  // namespace

std::optional<Edit> whole_lines_of(TSNode node, std::string_view source) {
  return whole_lines_between(ts_node_start_byte(node), ts_node_end_byte(node), source);
}

std::optional<Edit> whole_lines_between(std::uint32_t first, std::uint32_t last,
                                        std::string_view source) {
  std::size_t start = first;
  while (start > 0 && (source[start - 1] == ' ' || source[start - 1] == '\t')) --start;
  // Something else stands before the range on its line, as for the second statement of `a; b`.
  if (start > 0 && source[start - 1] != '\n') return std::nullopt;
  std::size_t end = last;
  while (end < source.size() &&
         (source[end] == ' ' || source[end] == '\t' || source[end] == '\r')) {
    ++end;
  }
  if (end < source.size() && source[end] != '\n') return std::nullopt;
  // Takes the newline along, so removing the range leaves no empty line; the last line may have
  // none. In "  x = 1\n" the node [2,7) gives [0,8).
  if (end < source.size()) ++end;
  return Edit{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), {}};
}

std::uint32_t blank_lines_above(std::string_view source, std::uint32_t line, std::uint32_t floor) {
  std::uint32_t top = line;
  while (top > floor && top <= source.size() && source[top - 1] == '\n') {
    std::uint32_t start = top - 1;
    while (start > 0 && source[start - 1] != '\n') --start;
    if (start < floor || !is_blank(source.substr(start, top - 1 - start))) break;
    top = start;
  }
  return top;
}

std::uint32_t blank_lines_below(std::string_view source, std::uint32_t line,
                                std::uint32_t ceiling) {
  std::uint32_t bottom = line;
  while (bottom < ceiling) {
    const std::size_t end = source.find('\n', bottom);
    // A line counts only when its newline lies before the ceiling, so an unterminated last line is
    // left out.
    if (end == std::string_view::npos || end >= ceiling) break;
    if (!is_blank(source.substr(bottom, end - bottom))) break;
    bottom = static_cast<std::uint32_t>(end + 1);
  }
  return bottom;
}

}  // namespace tolvar
