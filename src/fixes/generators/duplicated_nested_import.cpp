// TOL-003: a nested import whose statement (same module, same names, same
// aliases) also stands at module level before it is deleted. Not in a class
// body, where the import binds a class attribute.
#include <string>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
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

bool stands_at_module_level_before(TSNode import, const FixSite& site) {
  const std::string key = import_key(import, site.source);
  const NodeKind kind = kind_of(import);
  bool found = false;
  for_each_named_child(site.root, [&](TSNode statement) {
    if (found || ts_node_start_byte(statement) >= ts_node_start_byte(import)) return;
    if (kind_of(statement) != kind || holds_comment_or_error(statement)) return;
    found = import_key(statement, site.source) == key;
  });
  return found;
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
  if (!has_other_statements(*import) || !stands_at_module_level_before(*import, site)) {
    return std::nullopt;
  }
  const auto lines = whole_lines_of(*import, site.source);
  if (!lines) return std::nullopt;
  return Fix{
      Rule::NestedImport, "TOL-003: delete the import that module level already makes", {*lines}};
}

}  // namespace tolvar
