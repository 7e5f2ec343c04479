#include "fixes/generators/module_order_view.h"

#include <algorithm>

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
    const TSPoint start = ts_node_start_point(above);
    if (!is_comment(above) || start.column != 0 || start.row < 2 ||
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

// The lines the statement takes along and what leaves its old place.
bool lay_out(const Children& children, std::size_t index, ViewStatement& statement) {
  const std::size_t last = last_with_comment(children, index);
  if (last == SIZE_MAX) return false;
  const std::size_t top = comments_above(children, index);
  const std::string_view source = children.source;
  const auto lines = whole_lines_between(ts_node_start_byte(children.nodes[top]),
                                         ts_node_end_byte(children.nodes[last]), source);
  if (!lines) return false;
  statement.lines = source.substr(lines->start, lines->end - lines->start);
  if (!statement.lines.ends_with('\n')) {
    statement.lines += statement.lines.find('\r') != std::string::npos ? "\r\n" : "\n";
  }
  const std::uint32_t ceiling = last + 1 < children.nodes.size()
                                    ? ts_node_start_byte(children.nodes[last + 1])
                                    : static_cast<std::uint32_t>(source.size());
  const std::uint32_t above = blank_lines_above(source, lines->start, end_before(children, top));
  statement.below = blank_lines_below(source, lines->end, ceiling);
  statement.removal = {lines->start, lines->end, {}};
  statement.lead = source.substr(above, lines->start - above);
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

ViewStatement statement_at(const Children& children, std::size_t index, const Names& names) {
  const TSNode node = children.nodes[index];
  ViewStatement statement;
  statement.start = ts_node_start_byte(node);
  statement.names = names_of_statement(node, children.source, names.imported);
  statement.runs_code = reads_code(statement.names, names.code);
  statement.is_import = is_import_statement(node, FutureImports::Excluded);
  statement.movable = !statement.runs_code && !statement.names.binds_unknown &&
                      movable_shape(node, children.source) && lay_out(children, index, statement);
  return statement;
}

// Where moved statements land: above the blank lines before the first
// definition's comment lines; at the file's start, two blank lines follow
// each one.
bool place_insertion(const Children& children, std::size_t first, ModuleView& view) {
  if (ts_node_start_point(children.nodes[first]).column != 0) return false;
  const std::size_t top = comments_above(children, first);
  const std::uint32_t start = ts_node_start_byte(children.nodes[top]);
  view.insertion = blank_lines_above(view.source, start, end_before(children, top));
  if (view.insertion == 0) {
    const std::string_view line = view.source.substr(0, view.source.find('\n'));
    view.gap = line.ends_with('\r') ? "\r\n\r\n" : "\n\n";
  }
  return true;
}

// Which blank lines leave with each statement, so that a run of moved
// statements leaves one gap where it stood (none at the file's end), and
// the removals of neighbours never overlap: one followed by another that
// may move takes the blank lines below it; the first of a run takes those
// above it when the run reaches the file's end, or when it is alone and
// blank lines or the file's end follow.
void join_runs(std::vector<ViewStatement>& statements, std::string_view source) {
  bool tail_moves = true;  // every statement from here to the file's end may move
  for (std::size_t i = statements.size(); i-- > 0;) {
    ViewStatement& statement = statements[i];
    tail_moves = tail_moves && statement.movable;
    if (!statement.movable) continue;
    const bool next_moves = i + 1 < statements.size() && statements[i + 1].movable;
    const bool first_of_run = !statements[i - 1].movable;  // statement 0 never moves
    const bool blank_or_end =
        statement.below > statement.removal.end || statement.removal.end == source.size();
    if (next_moves) statement.removal.end = statement.below;
    if (first_of_run && (tail_moves || (!next_moves && blank_or_end))) {
      statement.removal.start = static_cast<std::uint32_t>(statement.lead.data() - source.data());
    }
  }
}

}  // namespace

std::optional<std::size_t> ModuleView::index_at(std::uint32_t byte) const {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].start == byte) return i;
  }
  return std::nullopt;
}

const FunctionNames& ModuleView::functions() {
  if (!functions_found) functions_found = function_names(root, source);
  return *functions_found;
}

std::optional<ModuleView> module_view(const FixSite& site) {
  if (ts_node_has_error(site.root)) return std::nullopt;  // names are not sure then
  Children children{{}, site.source};
  for_each_child(site.root, [&](TSNode child) { children.nodes.push_back(child); });
  const auto first = first_definition(children);
  ModuleView view{site.root, site.source, {}, 0, {}, {}, std::nullopt};
  if (!first || !place_insertion(children, *first, view)) return std::nullopt;
  Names names;
  names.imported = imported_names(site.root, site.source);
  names.code = code_names(site.root, site.source, names.imported);
  for (std::size_t i = 0; i < children.nodes.size(); ++i) {
    if (!is_named(children.nodes[i]) || is_comment(children.nodes[i])) continue;
    if (i >= *first) {
      view.statements.push_back(statement_at(children, i, names));
      continue;
    }
    const NameList bound = names_of_statement(children.nodes[i], site.source, names.imported).binds;
    view.bound_early.insert(view.bound_early.end(), bound.begin(), bound.end());
  }
  view.statements.front().movable = false;  // the definition itself
  join_runs(view.statements, site.source);
  return view;
}

}  // namespace tolvar
