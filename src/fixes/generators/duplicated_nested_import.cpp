// TOL-003: a nested import whose statement (same module, same names, same
// aliases) also stands at module level before it is deleted. Not in a class
// body, where the import binds a class attribute. The nested import binds
// the function's local; without it the names must resolve to the module's
// import everywhere the function uses them, so neither the function nor a
// function around it may bind them elsewhere, and the module may bind them
// nowhere but in that one import.
#include <algorithm>
#include <string>
#include <vector>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/name_bindings.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// The statement's tokens without the layout: parentheses, commas and spaces
// dropped, so `from a import (b, c)` and `from a import b, c` agree.
std::string import_key(TSNode import, std::string_view source) {
  std::string key;
  walk_subtree(import, [&](TSNode node) {
    if (ts_node_child_count(node) > 0) return Descend::Into;
    const std::string_view text = node_text(node, source);
    if (text != "(" && text != ")" && text != ",") key.append(text).push_back('\x1f');
    return Descend::Over;
  });
  return key;
}

std::optional<TSNode> nested_import_at(const FixSite& site) {
  if (auto plain = node_at_finding(site, NodeKind::ImportStatement)) return plain;
  return node_at_finding(site, NodeKind::ImportFromStatement);
}

// The same statement at module level before the import.
std::optional<TSNode> module_level_before(TSNode import, const FixSite& site) {
  const std::string key = import_key(import, site.source);
  const NodeKind kind = kind_of(import);
  std::optional<TSNode> found;
  for_each_named_child(site.root, [&](TSNode statement) {
    if (found || ts_node_start_byte(statement) >= ts_node_start_byte(import)) return;
    if (kind_of(statement) != kind || holds_comment_or_error(statement)) return;
    if (import_key(statement, site.source) == key) found = statement;
  });
  return found;
}

// Whether every name the nested import binds, once it is gone, means the
// module's import wherever the import's scope sees it: neither its function
// nor one around it binds the name elsewhere (a type parameter included),
// and the module binds it only there (and in the import itself, when it
// stands at module level).
bool names_resolve_to(TSNode module_import, TSNode import, const FixSite& site) {
  const auto& globals = module_globals(site);
  if (!globals) return false;
  std::vector<ScopeBindings> functions;  // the import's function, then those around it
  for (const TSNode function : enclosing_functions(import)) {
    functions.push_back(scope_bindings(function, site.source));
  }
  const ScopeBindings& own = functions.empty() ? *globals : functions.front();
  if (own.unknown) return false;
  bool binds = false;
  for (const NameBinding& binding : own.bound) {
    if (!ts_node_eq(binding.at, import)) continue;
    binds = true;
    const bool rebound = std::any_of(functions.begin(), functions.end(), [&](const auto& scope) {
      return binds_elsewhere(scope, binding.name, {import});
    });
    if (rebound || binds_elsewhere(*globals, binding.name, {module_import, import}) ||
        type_parameter_around(import, binding.name, site.source)) {
      return false;
    }
  }
  return binds;
}

// Deleting the block's only statement would leave the block empty.
bool has_other_statements(TSNode import) {
  const TSNode block = ts_node_parent(import);
  std::uint32_t statements = 0;
  for_each_named_child(block, [&](TSNode child) {
    if (kind_of(child) != NodeKind::Comment) ++statements;
  });
  return statements > 1;
}

}  // namespace

std::optional<Fix> fix_duplicated_nested_import(const FixSite& site) {
  const auto import = nested_import_at(site);
  if (!import || holds_comment_or_error(*import)) return std::nullopt;
  if (enclosing_scope_kind(*import) == NodeKind::ClassDefinition) return std::nullopt;
  if (!has_other_statements(*import)) return std::nullopt;
  const auto module_import = module_level_before(*import, site);
  if (!module_import || !names_resolve_to(*module_import, *import, site)) return std::nullopt;
  const auto lines = whole_lines_of(*import, site.source);
  if (!lines) return std::nullopt;
  return Fix{
      Rule::NestedImport, "TOL-003: delete the import that module level already makes", {*lines}};
}

}  // namespace tolvar
