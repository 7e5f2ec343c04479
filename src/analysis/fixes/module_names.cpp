#include "analysis/fixes/module_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "source/syntax_tree.h"

namespace tolvar {
namespace {

using namespace std::string_view_literals;

// How a statement uses an identifier.
enum class Role : std::uint8_t { Reads, Binds, CallsOn };

bool is_import(std::string_view type) {
  return type == "import_statement" || type == "import_from_statement" ||
         type == "future_import_statement";
}

bool in_field(TSNode parent, std::string_view field, TSNode child) {
  const auto found = field_child(parent, field);
  return found && ts_node_eq(*found, child);
}

// What the ancestor `up` of the identifier, reached through `child`, makes of it.
Role role_under(TSNode up, TSNode child, TSNode identifier) {
  const std::string_view type = ts_node_type(up);
  const bool bare = ts_node_eq(child, identifier);
  if ((type == "assignment" || type == "augmented_assignment" || type == "for_statement") &&
      in_field(up, "left", child)) {
    return Role::Binds;
  }
  if ((type == "named_expression" || type == "function_definition" ||
       type == "class_definition") &&
      in_field(up, "name", child)) {
    return Role::Binds;
  }
  if (type == "as_pattern_target" || type == "delete_statement" || type == "case_pattern" ||
      type == "global_statement" || type == "nonlocal_statement" || is_import(type)) {
    return Role::Binds;
  }
  if (bare && (type == "argument_list" || type == "keyword_argument")) return Role::Binds;
  if (type == "call" && in_field(up, "function", child) &&
      ts_node_type(child) == "attribute"sv) {
    return Role::CallsOn;
  }
  return Role::Reads;
}

// The identifier's role, looked for up to the statement `top`.
Role role_of(TSNode identifier, TSNode top) {
  TSNode child = identifier;
  for (TSNode up = ts_node_parent(identifier); !ts_node_is_null(up) && !ts_node_eq(child, top);
       child = up, up = ts_node_parent(up)) {
    const Role role = role_under(up, child, identifier);
    if (role != Role::Reads) return role;
  }
  return Role::Reads;
}

bool hides_names(std::string_view name) {
  static constexpr std::array NAMES{"globals"sv, "locals"sv, "vars"sv, "exec"sv, "eval"sv};
  return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

bool is_function_body(TSNode node) {
  if (ts_node_type(node) != "block"sv) return false;
  const TSNode parent = ts_node_parent(node);
  return !ts_node_is_null(parent) && ts_node_type(parent) == "function_definition"sv;
}

void note_identifier(TSNode identifier, TSNode top, std::string_view source,
                     const NameList& imported, StatementNames& names) {
  const std::string_view name = node_text(identifier, source);
  names.mentions.push_back(name);
  names.binds_unknown = names.binds_unknown || hides_names(name);
  const Role role = role_of(identifier, top);
  if (role == Role::Binds || (role == Role::CallsOn && !lists(imported, name))) {
    names.binds.push_back(name);
  }
}

}  // namespace

bool lists(const NameList& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

StatementNames names_of_statement(TSNode statement, std::string_view source,
                                  const NameList& imported) {
  StatementNames names;
  walk_subtree(statement, [&](TSNode node) {
    if (is_function_body(node)) return Descend::Over;
    const std::string_view type = ts_node_type(node);
    if (type == "identifier") {
      note_identifier(node, statement, source, imported, names);
    } else if (type == "wildcard_import") {
      names.binds_unknown = true;
    } else if (type == "call" || type == "decorator" ||
               (type == "class_definition" && field_child(node, "superclasses"))) {
      names.calls = true;
    }
    return Descend::Into;
  });
  return names;
}

NameList imported_names(TSNode root, std::string_view source) {
  NameList names;
  for_each_named_child(root, [&](TSNode statement) {
    if (!is_import(ts_node_type(statement))) return;
    const StatementNames bound = names_of_statement(statement, source, {});
    names.insert(names.end(), bound.binds.begin(), bound.binds.end());
  });
  return names;
}

NameList code_names(TSNode root, std::string_view source, const NameList& imported) {
  NameList names;
  for_each_named_child(root, [&](TSNode statement) {
    TSNode definition = statement;
    if (ts_node_type(statement) == "decorated_definition"sv) {
      if (auto inner = field_child(statement, "definition")) definition = *inner;
    }
    const std::string_view type = ts_node_type(definition);
    if (type == "function_definition" || type == "class_definition") {
      if (auto name = field_child(definition, "name")) names.push_back(node_text(*name, source));
      return;
    }
    if (type == "comment" || is_import(type)) return;
    const StatementNames used = names_of_statement(statement, source, imported);
    const bool runs_code = std::any_of(used.mentions.begin(), used.mentions.end(),
                                       [&](std::string_view name) { return lists(names, name); });
    if (runs_code) names.insert(names.end(), used.binds.begin(), used.binds.end());
  });
  return names;
}

FunctionNames function_names(TSNode root, std::string_view source) {
  FunctionNames names;
  std::uint32_t body_end = 0;  // the end of the function body the walk is in
  walk_subtree(root, [&](TSNode node) {
    const std::string_view type = ts_node_type(node);
    if (is_function_body(node)) body_end = std::max(body_end, ts_node_end_byte(node));
    if (type == "global_statement" || type == "nonlocal_statement") {
      walk_descendants(node, [&](TSNode name) {
        if (ts_node_type(name) == "identifier"sv) {
          names.declared_global.push_back(node_text(name, source));
        }
        return Descend::Into;
      });
    } else if (type == "identifier" && ts_node_start_byte(node) < body_end) {
      names.mentioned.push_back(node_text(node, source));
    }
    return Descend::Into;
  });
  return names;
}

}  // namespace tolvar
