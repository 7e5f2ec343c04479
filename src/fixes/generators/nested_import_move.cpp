// TOL-003: a nested import inside a function body moves to the end of the
// module's top block of imports. Not under `if TYPE_CHECKING:`, not inside a
// `try` (whose handlers may catch the import's failure), not when the names
// it binds are bound or used at module level, or bound again in the
// function: there the move would change what a name means.
#include <algorithm>
#include <string>
#include <vector>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/name_bindings.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// The names an import binds; empty for a star import.
std::vector<std::string_view> bound_names(TSNode import, std::string_view source) {
  std::vector<std::string_view> names;
  const bool from = kind_of(import) == NodeKind::ImportFromStatement;
  for_each_named_child(import, [&](TSNode part) {
    if (from && ts_node_eq(part, ts_node_named_child(import, 0))) return;  // the module
    const NodeKind kind = kind_of(part);
    if (kind == NodeKind::AliasedImport) {
      if (auto alias = field_child(part, "alias")) names.push_back(node_text(*alias, source));
    } else if (kind == NodeKind::DottedName) {
      const std::string_view text = node_text(part, source);
      names.push_back(from ? text : text.substr(0, text.find('.')));
    }
  });
  return names;
}

// The function the import stands in, when nothing between them rules the move out.
std::optional<TSNode> movable_from(TSNode import, std::string_view source) {
  for (TSNode up = ts_node_parent(import); !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind == NodeKind::FunctionDefinition) return up;
    if (kind == NodeKind::TryStatement || kind == NodeKind::ClassDefinition ||
        kind == NodeKind::Lambda) {
      break;
    }
    if (kind == NodeKind::IfStatement &&
        node_text(up, source).find("TYPE_CHECKING") != std::string_view::npos) {
      break;
    }
  }
  return std::nullopt;
}

// Whether an identifier `name` stands in the subtree, function bodies aside
// when `skip_functions` (the module's own names), `except` the import itself.
bool mentions(TSNode top, std::string_view name, std::string_view source, TSNode except,
              bool skip_functions) {
  bool found = false;
  walk_subtree(top, [&](TSNode node) {
    if (ts_node_eq(node, except)) return Descend::Over;
    const NodeKind kind = kind_of(node);
    if (skip_functions &&
        (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition)) {
      const auto defined = field_child(node, "name");
      found = found || (defined && node_text(*defined, source) == name);
      return Descend::Over;
    }
    if (kind == NodeKind::Identifier && node_text(node, source) == name) found = true;
    return found ? Descend::Stop : Descend::Into;
  });
  return found;
}

// Whether the name means anything but the moved import in the function once
// it is moved: the function, or one around it, binds it elsewhere, or the
// module binds it (a function or class that declares it `global` included).
bool rebinds(TSNode function, std::string_view name, const FixSite& site, TSNode except) {
  const ScopeBindings module = module_bindings(site.root, site.source);
  if (module.unknown || binds_elsewhere(module, name, {except})) return true;
  if (type_parameter_around(except, name, site.source)) return true;
  std::vector<TSNode> functions = enclosing_functions(function);
  functions.insert(functions.begin(), function);
  return std::any_of(functions.begin(), functions.end(), [&](TSNode scope) {
    const ScopeBindings bindings = scope_bindings(scope, site.source);
    return bindings.unknown || binds_elsewhere(bindings, name, {except});
  });
}

// Just past the line of the last import of the module's first run of imports.
std::optional<std::uint32_t> import_block_end(TSNode root, std::string_view source,
                                              std::string& line_ending) {
  std::optional<TSNode> last;
  bool done = false;
  for_each_named_child(root, [&](TSNode statement) {
    if (done || kind_of(statement) == NodeKind::Comment) return;
    const bool docstring = !last && kind_of(statement) == NodeKind::ExpressionStatement &&
                           kind_of(ts_node_named_child(statement, 0)) == NodeKind::String;
    if (is_import_statement(statement, FutureImports::Included)) {
      last = statement;
    } else if (!docstring || last) {
      done = true;
    }
  });
  if (!last) return std::nullopt;
  const auto lines = whole_lines_of(*last, source);
  if (!lines || lines->end == 0 || source[lines->end - 1] != '\n') return std::nullopt;
  line_ending = lines->end >= 2 && source[lines->end - 2] == '\r' ? "\r\n" : "\n";
  return lines->end;
}

bool name_is_free(TSNode import, TSNode function, const FixSite& site) {
  const std::vector<std::string_view> names = bound_names(import, site.source);
  if (names.empty() || hides_bindings(site.root, site.source)) return false;
  for (const std::string_view name : names) {
    if (mentions(site.root, name, site.source, import, true)) return false;
    if (rebinds(function, name, site, import)) return false;
  }
  return true;
}

bool has_other_statements(TSNode import) {
  std::uint32_t statements = 0;
  for_each_named_child(ts_node_parent(import), [&](TSNode child) {
    if (kind_of(child) != NodeKind::Comment) ++statements;
  });
  return statements > 1;
}

}  // namespace

std::optional<Fix> fix_nested_import_move(const FixSite& site) {
  auto import = node_at_finding(site, NodeKind::ImportStatement);
  if (!import) import = node_at_finding(site, NodeKind::ImportFromStatement);
  if (!import || holds_comment_or_error(*import) || !on_one_line(*import)) return std::nullopt;
  const auto function = movable_from(*import, site.source);
  if (!function || !has_other_statements(*import)) return std::nullopt;
  const auto lines = whole_lines_of(*import, site.source);
  std::string line_ending;
  const auto block_end = import_block_end(site.root, site.source, line_ending);
  if (!lines || !block_end || !name_is_free(*import, *function, site)) return std::nullopt;
  std::string moved(node_text(*import, site.source));
  moved.append(line_ending);
  Fix fix{Rule::NestedImport,
          "TOL-003: move the import to the module's imports (changes import time)",
          {}};
  fix.edits.push_back({*block_end, *block_end, std::move(moved)});
  fix.edits.push_back(*lines);
  return fix;
}

}  // namespace tolvar
