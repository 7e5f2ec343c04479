#include "fixes/generators/module_order_view.h"

#include <algorithm>
#include <utility>

#include "fixes/fix_site.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

struct Children {
  std::vector<TSNode> nodes;  // the module's children, named or not
  std::string_view source;
};

bool is_comment(TSNode node) { return kind_of(node) == NodeKind::Comment; }

// A comment alone on its line, below the file's first two lines (a `#!`
// line, an encoding).
bool is_whole_line_comment(TSNode node) {
  const TSPoint start = ts_node_start_point(node);
  return is_comment(node) && start.column == 0 && start.row >= 2;
}

std::optional<std::size_t> first_definition(const Children& children) {
  for (std::size_t i = 0; i < children.nodes.size(); ++i) {
    const NodeKind kind = kind_of(children.nodes[i]);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition) return i;
  }
  return std::nullopt;
}

// The first of the whole-line comments directly above child `index`, with
// no blank line between; comments on the file's first two lines (a `#!`
// line, an encoding) are left out. `index` itself when there are none.
std::size_t comments_above(const Children& children, std::size_t index) {
  std::size_t top = index;
  while (top > 0) {
    const TSNode above = children.nodes[top - 1];
    if (!is_whole_line_comment(above) ||
        ts_node_end_point(above).row + 1 != ts_node_start_point(children.nodes[top]).row) {
      break;
    }
    --top;
  }
  return top;
}

std::uint32_t end_before(const Children& children, std::size_t index) {
  return index == 0 ? 0 : ts_node_end_byte(children.nodes[index - 1]);
}

// The statement's trailing comment on its last line, when it has one.
std::size_t last_with_comment(const Children& children, std::size_t index) {
  if (index + 1 >= children.nodes.size()) return index;
  const TSNode statement = children.nodes[index];
  const TSNode next = children.nodes[index + 1];
  if (!is_comment(next) || ts_node_start_point(next).row != ts_node_end_point(statement).row) {
    return index;
  }
  const std::string_view between = children.source.substr(
      ts_node_end_byte(statement), ts_node_start_byte(next) - ts_node_end_byte(statement));
  const bool blanks = between.find_first_not_of(" \t") == std::string_view::npos;
  const bool suppression =
      node_text(next, children.source).find("tolvar") != std::string_view::npos;
  if (!blanks || suppression) return SIZE_MAX;
  return index + 1;
}

// Whether a backslash outside string literals continues one of the
// statement's lines.
bool continues_with_backslash(TSNode statement, std::string_view source) {
  const std::uint32_t start = ts_node_start_byte(statement);
  const std::string_view text = node_text(statement, source);
  for (std::size_t at = text.find('\\'); at != std::string_view::npos;
       at = text.find('\\', at + 1)) {
    const std::string_view rest = text.substr(at + 1);
    if (!rest.starts_with('\n') && !rest.starts_with("\r\n")) continue;
    const auto byte = static_cast<std::uint32_t>(start + at);
    TSNode node = ts_node_descendant_for_byte_range(statement, byte, byte + 1);
    while (!ts_node_is_null(node) && kind_of(node) != NodeKind::String &&
           !ts_node_eq(node, statement)) {
      node = ts_node_parent(node);
    }
    if (ts_node_is_null(node) || ts_node_eq(node, statement)) return true;
  }
  return false;
}

bool movable_shape(TSNode statement, std::string_view source) {
  if (ts_node_has_error(statement) || ts_node_start_point(statement).column != 0 ||
      continues_with_backslash(statement, source)) {
    return false;
  }
  if (is_import_statement(statement, FutureImports::Excluded)) return true;
  if (kind_of(statement) != NodeKind::ExpressionStatement ||
      ts_node_named_child_count(statement) != 1) {
    return false;
  }
  const NodeKind inner = kind_of(ts_node_named_child(statement, 0));
  return inner == NodeKind::Assignment || inner == NodeKind::AugmentedAssignment;
}

// How the file's lines end: as its first line does.
std::string_view line_ending_of(std::string_view source) {
  const std::size_t end = source.find('\n');
  return end != std::string_view::npos && end > 0 && source[end - 1] == '\r' ? "\r\n" : "\n";
}

// The last two of the blank lines: a moved statement makes no longer gap
// than the two blank lines that part top-level definitions.
std::string_view last_two_lines(std::string_view blank_lines) {
  std::size_t start = blank_lines.size();
  for (int line = 0; line < 2 && start > 0; ++line) {
    const std::size_t end_above =
        start >= 2 ? blank_lines.rfind('\n', start - 2) : std::string_view::npos;
    start = end_above == std::string_view::npos ? 0 : end_above + 1;
  }
  return blank_lines.substr(start);
}

// The lines the statement takes along and what leaves its old place.
bool lay_out(const Children& children, std::size_t index, std::string_view line_ending,
             ViewStatement& statement) {
  const std::size_t last = last_with_comment(children, index);
  if (last == SIZE_MAX) return false;
  const std::size_t top = comments_above(children, index);
  const std::string_view source = children.source;
  const auto lines = whole_lines_between(ts_node_start_byte(children.nodes[top]),
                                         ts_node_end_byte(children.nodes[last]), source);
  if (!lines) return false;
  statement.lines = source.substr(lines->start, lines->end - lines->start);
  if (!statement.lines.ends_with('\n')) statement.lines += line_ending;
  const std::uint32_t above = blank_lines_above(source, lines->start, end_before(children, top));
  statement.lead = last_two_lines(source.substr(above, lines->start - above));
  const auto size = static_cast<std::uint32_t>(source.size());
  const std::uint32_t below = blank_lines_below(source, lines->end, size);
  const bool ends_file = last + 1 == children.nodes.size() && below == size;
  statement.removal = {lines->start, ends_file ? size : lines->end, {}};
  statement.above = above;
  statement.gap_below = ends_file || below > lines->end;
  return true;
}

// Reads a name whose use may run the module's code (its own bindings aside).
bool reads_code(const StatementNames& names, const NameList& code) {
  return std::any_of(names.mentions.begin(), names.mentions.end(), [&](std::string_view name) {
    return lists(code, name) && !lists(names.binds, name);
  });
}

struct Names {
  NameList imported;
  NameList code;
};

ViewStatement statement_at(const Children& children, std::size_t index, StatementNames own,
                           const Names& names, std::string_view line_ending) {
  const TSNode node = children.nodes[index];
  ViewStatement statement;
  statement.start = ts_node_start_byte(node);
  statement.names = std::move(own);
  statement.runs_code = reads_code(statement.names, names.code);
  statement.is_import = is_import_statement(node, FutureImports::Excluded);
  statement.simple = statement.is_import || kind_of(node) == NodeKind::ExpressionStatement;
  const std::size_t top = comments_above(children, index);
  statement.joins_previous = top > 0 && !is_whole_line_comment(children.nodes[top - 1]) &&
                             ts_node_end_point(children.nodes[top - 1]).row + 1 ==
                                 ts_node_start_point(children.nodes[top]).row;
  statement.movable = !statement.runs_code && !statement.names.binds_unknown &&
                      movable_shape(node, children.source) &&
                      lay_out(children, index, line_ending, statement);
  return statement;
}

// Where moved statements land: just below what precedes the first
// definition, so that the comments above it stay with it: its own comment
// lines and the section comments (each followed by a blank line) between it
// and that statement. When only comments precede, the file's opening ones
// stay first. At the file's start, two blank lines follow each one.
bool place_insertion(const Children& children, std::size_t first, ModuleView& view) {
  if (ts_node_start_point(children.nodes[first]).column != 0) return false;
  std::size_t top = comments_above(children, first);
  std::size_t below_opening = top;  // the block below the topmost one
  while (top > 0 && is_whole_line_comment(children.nodes[top - 1])) {
    const std::size_t block = comments_above(children, top - 1);
    const bool trails = block > 0 && ts_node_end_point(children.nodes[block - 1]).row + 1 ==
                                         ts_node_start_point(children.nodes[block]).row;
    if (trails) break;  // the comment lines right below a statement are its own
    below_opening = top;
    top = block;
  }
  bool preceded = false;
  for (std::size_t i = 0; i < top; ++i) preceded = preceded || !is_comment(children.nodes[i]);
  if (!preceded && top == 0) top = below_opening;
  const std::uint32_t start = ts_node_start_byte(children.nodes[top]);
  view.insertion = blank_lines_above(view.source, start, end_before(children, top));
  if (view.insertion == 0) {
    view.gap = line_ending_of(view.source);
    view.gap += view.gap;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> ModuleView::index_at(std::uint32_t byte) const {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].start == byte) return i;
  }
  return std::nullopt;
}

std::optional<ModuleView> module_view(const FixSite& site) {
  if (ts_node_has_error(site.root)) return std::nullopt;  // names are not sure then
  Children children{{}, site.source};
  for_each_child(site.root, [&](TSNode child) { children.nodes.push_back(child); });
  const auto first = first_definition(children);
  ModuleView view{site.root, site.source, {}, 0, {}, {}};
  if (!first || !place_insertion(children, *first, view)) return std::nullopt;
  Names names;
  names.imported = imported_names(site.root, site.source);
  std::vector<TopStatement> top = top_statements(site.root, site.source, names.imported);
  names.code = code_names(top, site.source);
  view.reach = module_reach(site.root, site.source, names.imported, top);
  const std::string_view line_ending = line_ending_of(site.source);
  auto own = top.begin();
  for (std::size_t i = *first; i < children.nodes.size(); ++i) {
    if (!is_named(children.nodes[i]) || is_comment(children.nodes[i])) continue;
    while (!ts_node_eq(own->node, children.nodes[i])) ++own;
    view.statements.push_back(statement_at(children, i, std::move(own->names), names, line_ending));
  }
  view.statements.front().movable = false;  // the definition itself
  return view;
}

}  // namespace tolvar
