// TOL-003: a nested import inside a function body moves to the module's
// imports (where, and how it joins them: fixes/generators/import_landing.h).
// Not under `if TYPE_CHECKING:`, not inside a `try` (whose handlers may
// catch the import's failure), not in a function defined under a condition
// or a loop (the import would run where the function is never defined),
// not below a comment (it says why the import is nested), not when the
// module imported may import this one back (facts/module_imports.h) or
// its package is imported inside a `try` elsewhere in the module, not when the
// names it binds are bound or used at module level, or bound again in the
// function: there the move would change what a name means.
#include <algorithm>
#include <string>
#include <vector>

#include "facts/module_imports.h"
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/import_landing.h"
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

// The first part of each module the import names, as written (`.` parts
// of a relative import kept).
std::vector<std::string_view> top_parts(TSNode import, std::string_view source) {
  std::vector<std::string_view> tops;
  const auto add = [&](TSNode name) {
    if (kind_of(name) == NodeKind::AliasedImport) name = field_child(name, "name").value_or(name);
    const std::string_view text = node_text(name, source);
    tops.push_back(
        text.substr(0, text.find('.', text.starts_with('.') ? text.find_first_not_of('.') : 0)));
  };
  if (kind_of(import) == NodeKind::ImportFromStatement) {
    if (const auto from = field_child(import, "module_name")) add(*from);
  } else {
    for_each_named_child(import, add);
  }
  return tops;
}

struct PlainImport {
  TSNode import;
  std::string_view module;  // one module it names, as written
};

// What the hoist asks of the whole module, gathered once per text.
struct HoistFacts {
  // The identifiers of the module-level code, function and class bodies
  // aside, and the names of its functions and classes; sorted.
  std::vector<std::string_view> module_level_names;
  std::vector<PlainImport> plain_imports;              // the plain imports anywhere
  std::vector<std::string_view> tops_imported_in_try;  // by imports in the body of a `try`
};

std::vector<std::string_view> module_level_names(TSNode root, std::string_view source) {
  std::vector<std::string_view> names;
  walk_subtree(root, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition) {
      if (const auto defined = field_child(node, "name")) {
        names.push_back(node_text(*defined, source));
      }
      return Descend::Over;
    }
    if (kind == NodeKind::Identifier) names.push_back(node_text(node, source));
    return Descend::Into;
  });
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The plain imports, and the modules imported inside the body of a `try`.
void add_imports(TSNode root, std::string_view source, HoistFacts& facts) {
  struct Span {
    std::uint32_t start;
    std::uint32_t end;
  };
  std::vector<Span> try_bodies;  // around the node, outermost first
  walk_subtree(root, [&](TSNode node) {
    const std::uint32_t start = ts_node_start_byte(node);
    while (!try_bodies.empty() && start >= try_bodies.back().end) try_bodies.pop_back();
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::TryStatement) {
      if (const auto body = field_child(node, "body")) {
        try_bodies.push_back({ts_node_start_byte(*body), ts_node_end_byte(*body)});
      }
      return Descend::Into;
    }
    if (!is_import_statement(kind, FutureImports::Excluded)) return Descend::Into;
    if (!try_bodies.empty() && start >= try_bodies.front().start) {
      for (const std::string_view top : top_parts(node, source)) {
        facts.tops_imported_in_try.push_back(top);
      }
    }
    if (kind == NodeKind::ImportStatement) {
      for_each_named_child(node, [&](TSNode part) {
        facts.plain_imports.push_back({node, node_text(part, source)});
      });
    }
    return Descend::Over;
  });
}

const HoistFacts& hoist_facts(const FixSite& site) {
  return site.memo.get<HoistFacts>([&] {
    HoistFacts facts;
    facts.module_level_names = module_level_names(site.root, site.source);
    add_imports(site.root, site.source, facts);
    return facts;
  });
}

// Whether the name means anything but the moved import in the function once
// it is moved: the function, or one around it, binds it elsewhere, or the
// module binds it (a function or class that declares it `global` included).
bool rebinds(TSNode function, std::string_view name, const FixSite& site, TSNode except) {
  const auto& module = module_globals(site);
  if (!module || binds_elsewhere(*module, name, {except})) return true;
  if (type_parameter_around(except, name, site.source)) return true;
  std::vector<TSNode> functions = enclosing_functions(function);
  functions.insert(functions.begin(), function);
  return std::any_of(functions.begin(), functions.end(), [&](TSNode scope) {
    const ScopeBindings bindings = scope_bindings(scope, site.source);
    return bindings.unknown || binds_elsewhere(bindings, name, {except});
  });
}

bool name_is_free(TSNode import, TSNode function, const FixSite& site) {
  const std::vector<std::string_view> names = bound_names(import, site.source);
  if (names.empty() || !module_globals(site)) return false;
  const std::vector<std::string_view>& module_level = hoist_facts(site).module_level_names;
  for (const std::string_view name : names) {
    if (std::binary_search(module_level.begin(), module_level.end(), name)) return false;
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

// The module's statement that holds the function, when the function is
// defined whenever the module runs: only classes and functions enclose it.
std::optional<TSNode> unconditional_holder(TSNode function) {
  TSNode holder = function;
  for (TSNode up = ts_node_parent(function); !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind == NodeKind::Module) return holder;
    if (kind != NodeKind::Block && kind != NodeKind::ClassDefinition &&
        kind != NodeKind::FunctionDefinition && kind != NodeKind::DecoratedDefinition) {
      return std::nullopt;
    }
    holder = up;
  }
  return std::nullopt;
}

// Whether the line above the import's line is a comment.
bool below_comment(TSNode import, std::string_view source) {
  std::size_t line = ts_node_start_byte(import);
  while (line > 0 && source[line - 1] != '\n') --line;
  if (line == 0) return false;
  std::size_t above = line - 1;
  while (above > 0 && source[above - 1] != '\n') --above;
  const std::string_view text = source.substr(above, line - above);
  const std::size_t first = text.find_first_not_of(" \t");
  return first != std::string_view::npos && text[first] == '#';
}

// The import's lines, and when it starts its block, the blank lines below
// it too: the body does not start with a blank line once it leaves.
std::optional<Edit> removal_of(TSNode import, std::string_view source) {
  auto lines = whole_lines_of(import, source);
  const TSNode next = ts_node_next_named_sibling(import);
  if (!lines || !ts_node_is_null(ts_node_prev_named_sibling(import)) || ts_node_is_null(next)) {
    return lines;
  }
  lines->end = blank_lines_below(source, lines->end, ts_node_start_byte(next));
  return lines;
}

// The line ending of the line that ends just before `end`.
std::string line_ending_before(std::uint32_t end, std::string_view source) {
  return end >= 2 && source[end - 2] == '\r' ? "\r\n" : "\n";
}

// The edits that place the import among the module's: joined to an import
// of the same module, else on a line of its own below the last import. A
// `from` line rewrites the line below (or else the last import's lines) so
// that two such moves in one batch overlap and the later one joins the line
// the first made; plain imports are inserted, the same one once.
std::optional<std::vector<Edit>> placement(const ImportLanding& landing, TSNode import,
                                           std::string_view source) {
  if (const auto join = joined_import(landing, import, source)) {
    if (!join->edit) return std::vector<Edit>{};
    return std::vector<Edit>{*join->edit};
  }
  // A second line for one module reads as a slip (a bracketed import).
  if (block_imports_from(landing, import, source)) return std::nullopt;
  const auto last = whole_lines_of(landing.last_import, source);
  if (!last || last->end == 0 || source[last->end - 1] != '\n') return std::nullopt;
  std::string moved(node_text(import, source));
  moved.append(line_ending_before(last->end, source));
  if (kind_of(import) != NodeKind::ImportFromStatement) {
    return std::vector<Edit>{{last->end, last->end, std::move(moved)}};
  }
  const std::size_t below_end = source.find('\n', last->end);
  if (below_end == std::string_view::npos) {
    const std::string_view lines = source.substr(last->start, last->end - last->start);
    return std::vector<Edit>{{last->start, last->end, std::string(lines) + moved}};
  }
  const auto end = static_cast<std::uint32_t>(below_end + 1);
  return std::vector<Edit>{
      {last->end, end, moved.append(source.substr(last->end, end - last->end))}};
}

// Whether a plain import of several modules shares one with another import
// in the module's functions: moved in one batch, the two would import that
// module twice (`import ctypes` and `import ctypes, struct`).
bool shares_a_module(TSNode import, const FixSite& site) {
  if (kind_of(import) != NodeKind::ImportStatement || ts_node_named_child_count(import) < 2) {
    return false;
  }
  std::vector<std::string_view> modules;
  for_each_named_child(import,
                       [&](TSNode part) { modules.push_back(node_text(part, site.source)); });
  const std::vector<PlainImport>& imports = hoist_facts(site).plain_imports;
  return std::any_of(imports.begin(), imports.end(), [&](const PlainImport& other) {
    return !ts_node_eq(other.import, import) &&
           std::find(modules.begin(), modules.end(), other.module) != modules.end();
  });
}

// Whether the module imports a module of the same top package inside a
// `try` elsewhere: it treats that package as one that may be missing (a
// caller catches the failure of `import java.lang` before it calls the
// function that imports `java.lang.System`), which the hoist would make
// fail at import time.
bool imported_as_optional(TSNode import, const FixSite& site) {
  const std::vector<std::string_view>& optional = hoist_facts(site).tops_imported_in_try;
  const std::vector<std::string_view> tops = top_parts(import, site.source);
  return std::any_of(tops.begin(), tops.end(), [&](std::string_view top) {
    return std::find(optional.begin(), optional.end(), top) != optional.end();
  });
}

// Whether running the import when the module is imported may break that:
// close a cycle (the module imported back while partially initialised), or
// fail on a module that may be missing then. Without the project's imports
// (the editor's quick fixes) any import may: a sibling module named
// absolutely cycles as well as a relative one. While they are gathered, the
// check is left for later and the move counts as offered.
bool may_break_import(TSNode import, const FixSite& site) {
  if (site.project_imports == nullptr) return true;
  ImportRun run = import_run(*site.project_imports, site.finding.path_text(), import, site.source);
  if (site.later_import_checks == nullptr) {
    return may_break_at_import_time(*site.project_imports, run);
  }
  site.later_import_checks->push_back(std::move(run));
  return false;
}

}  // namespace

std::optional<Fix> fix_nested_import_move(const FixSite& site) {
  auto import = node_at_finding(site, NodeKind::ImportStatement);
  if (!import) import = node_at_finding(site, NodeKind::ImportFromStatement);
  if (!import || holds_comment_or_error(*import) || !on_one_line(*import)) return std::nullopt;
  const auto function = movable_from(*import, site.source);
  if (!function || !has_other_statements(*import) || below_comment(*import, site.source)) {
    return std::nullopt;
  }
  const auto holder = unconditional_holder(*function);
  const auto landing = holder ? import_landing(site.root, *holder) : std::nullopt;
  const auto removal = removal_of(*import, site.source);
  if (!landing || !removal || shares_a_module(*import, site) ||
      imported_as_optional(*import, site) || !name_is_free(*import, *function, site)) {
    return std::nullopt;
  }
  auto edits = placement(*landing, *import, site.source);
  // Asked last: a check left for later must stand for the whole offer.
  if (!edits || may_break_import(*import, site)) return std::nullopt;
  Fix fix{Rule::NestedImport,
          "TOL-003: move the import to the module's imports (changes import time)",
          std::move(*edits)};
  fix.edits.push_back(*removal);
  return fix;
}

}  // namespace tolvar
