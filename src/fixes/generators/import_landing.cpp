/*
 * Walks the module's top-level statements in order, extending the landing block with each import
 * met before the first definition and keeping aside what follows the latest one. The landing is
 * given up when something kept aside runs for its effect. `joined_import` then reads the import to
 * move and the block's imports through `from_names`, and describes a replacement of one name list
 * by its byte span. `block_imports_from` asks less, comparing module text alone. Names are views
 * into `source`, so that text must outlive them.
 */
#include "fixes/generators/import_landing.h"

#include <algorithm>
#include <string>

#include "fixes/fix_site.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

bool is_definition(NodeKind kind) {
  return kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition ||
         kind == NodeKind::DecoratedDefinition;
}

// Whether an assignment target is plain names, which binding changes nothing
// outside the module (`sys.path[:0] = ...` or `os.environ["X"] = ...` does).
bool binds_names_only(TSNode target) {
  // Patterns are entered, so `a, (b, *rest)` passes, while `a, b.c` fails at the attribute and
  // ends the walk.
  bool plain = true;
  walk_subtree(target, [&](TSNode node) {
    const bool name_list =
        kind_of(node) == NodeKind::Identifier || kind_of(node) == NodeKind::PatternList ||
        kind_of(node) == NodeKind::TuplePattern || kind_of(node) == NodeKind::ListPattern ||
        kind_of(node) == NodeKind::ListSplatPattern;
    plain = plain && name_list;
    return plain ? Descend::Into : Descend::Stop;
  });
  return plain;
}

// Whether a statement that runs at import time may do so for its effect
// beyond binding module names: a bare call (`sys.path.insert(...)`), an
// assignment into an attribute or item, a `del`. Function bodies do not run.
bool runs_for_effect(TSNode statement) {
  bool effect = false;
  walk_subtree(statement, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::Lambda) return Descend::Over;
    if (kind == NodeKind::ExpressionStatement) {
      // A docstring or other bare string does nothing, and an assignment is judged by its target
      // when the walk reaches it below.
      const NodeKind inside = kind_of(ts_node_named_child(node, 0));
      effect = inside != NodeKind::String && inside != NodeKind::Assignment &&
               inside != NodeKind::AugmentedAssignment;
    } else if (kind == NodeKind::Assignment || kind == NodeKind::AugmentedAssignment) {
      const auto left = field_child(node, "left");
      effect = !left || !binds_names_only(*left);
    } else if (kind == NodeKind::DeleteStatement || kind == NodeKind::GlobalStatement) {
      effect = true;
    }
    // `effect` is set afresh at each matching node, so stopping at the first hit is what keeps a
    // later plain assignment from clearing it.
    return effect ? Descend::Stop : Descend::Into;
  });
  return effect;
}

// The names of a one-line `from m import a, b as c` without brackets, each
// as written, and the span they take.
struct FromNames {
  std::vector<std::string_view> names;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

std::optional<FromNames> from_names(TSNode import, std::string_view source) {
  if (kind_of(import) != NodeKind::ImportFromStatement || holds_comment_or_error(import) ||
      !on_one_line(import)) {
    return std::nullopt;
  }
  FromNames found;
  const TSNode module = ts_node_named_child(import, 0);
  bool plain = true;
  for_each_named_child(import, [&](TSNode part) {
    if (ts_node_eq(part, module)) return;
    const NodeKind kind = kind_of(part);
    // A `*` is neither kind, so a star import is refused.
    plain = plain && (kind == NodeKind::DottedName || kind == NodeKind::AliasedImport);
    if (found.names.empty()) found.start = ts_node_start_byte(part);
    found.end = ts_node_end_byte(part);
    found.names.push_back(node_text(part, source));
  });
  // The text after the last name is what gets searched: in `from m import (a, b)` it holds the
  // closing bracket, which marks the form to refuse.
  if (!plain || found.names.empty() ||
      source.substr(found.end, ts_node_end_byte(import) - found.end).find(')') !=
          std::string_view::npos) {
    return std::nullopt;
  }
  return found;
}

std::string joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (const std::string_view name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

}  // namespace

std::optional<ImportLanding> import_landing(TSNode root, TSNode holder) {
  std::optional<ImportLanding> landing;
  std::vector<TSNode> after;  // the statements between the landing place and `holder`
  bool past_definitions = false;
  for_each_named_child(root, [&](TSNode statement) {
    const NodeKind kind = kind_of(statement);
    if (ts_node_start_byte(statement) >= ts_node_start_byte(holder)) return;
    if (kind == NodeKind::Comment) return;
    past_definitions = past_definitions || is_definition(kind);
    // An import below a definition is no landing place; it is kept aside like any other statement.
    if (past_definitions || !is_import_statement(kind, FutureImports::Included)) {
      after.push_back(statement);
      return;
    }
    if (!landing) landing = ImportLanding{statement, {}};
    landing->last_import = statement;
    landing->block_imports.push_back(statement);
    // Whatever stood above this import stays above the landing place: with `import sys`,
    // `sys.path.insert(0, p)`, `import m`, the call no longer matters once `import m` is the last
    // import.
    after.clear();
  });
  if (!landing || std::any_of(after.begin(), after.end(), runs_for_effect)) return std::nullopt;
  return landing;
}

std::optional<JoinedImport> joined_import(const ImportLanding& landing, TSNode import,
                                          std::string_view source) {
  const auto moved = from_names(import, source);
  if (!moved) return std::nullopt;
  const std::string_view module = node_text(ts_node_named_child(import, 0), source);
  for (const TSNode candidate : landing.block_imports) {
    const auto held = from_names(candidate, source);
    if (!held || node_text(ts_node_named_child(candidate, 0), source) != module) continue;
    const std::string_view written = source.substr(held->start, held->end - held->start);
    // A list spaced otherwise, such as `a,b`, is passed over, as the edit would respace names it
    // has no need to touch.
    if (written != joined(held->names)) continue;
    std::vector<std::string_view> names = held->names;
    const bool sorted = std::is_sorted(names.begin(), names.end());
    for (const std::string_view name : moved->names) {
      // Compared as written, so `b` and `b as c` are two names. The search covers names already
      // added, which drops repeats.
      if (std::find(names.begin(), names.end(), name) != names.end()) continue;
      // Joining `b` to `a, c` gives `a, b, c`; joining it to `c, a`, which is unsorted, gives `c,
      // a, b`.
      names.insert(sorted ? std::upper_bound(names.begin(), names.end(), name) : names.end(), name);
    }
    if (names.size() == held->names.size()) return JoinedImport{};
    return JoinedImport{Edit{held->start, held->end, joined(names)}};
  }
  return std::nullopt;
}

bool block_imports_from(const ImportLanding& landing, TSNode import, std::string_view source) {
  if (kind_of(import) != NodeKind::ImportFromStatement) return false;
  // Modules match by their text, so `.m` and `pkg.m` differ even where they lead to the same
  // module.
  const std::string_view module = node_text(ts_node_named_child(import, 0), source);
  return std::any_of(landing.block_imports.begin(), landing.block_imports.end(), [&](TSNode held) {
    return kind_of(held) == NodeKind::ImportFromStatement &&
           node_text(ts_node_named_child(held, 0), source) == module;
  });
}

}  // namespace tolvar
