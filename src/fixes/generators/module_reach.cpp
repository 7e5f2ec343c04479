#include "fixes/generators/module_reach.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

using namespace std::string_view_literals;

// Names through which code reaches a namespace by name.
constexpr std::array NAMESPACE_OPENERS{
    "globals"sv, "vars"sv,        "exec"sv,      "eval"sv,       "__dict__"sv,
    "modules"sv, "__globals__"sv, "f_globals"sv, "__import__"sv, "import_module"sv};

// Builtins that call nothing but the methods of what they are handed.
constexpr std::array PLAIN_BUILTINS{
    "abs"sv,        "all"sv,       "any"sv,          "bin"sv,         "bool"sv,      "bytearray"sv,
    "bytes"sv,      "callable"sv,  "chr"sv,          "classmethod"sv, "complex"sv,   "dict"sv,
    "divmod"sv,     "enumerate"sv, "filter"sv,       "float"sv,       "format"sv,    "frozenset"sv,
    "hasattr"sv,    "hash"sv,      "hex"sv,          "id"sv,          "int"sv,       "isinstance"sv,
    "issubclass"sv, "iter"sv,      "len"sv,          "list"sv,        "map"sv,       "max"sv,
    "min"sv,        "next"sv,      "object"sv,       "oct"sv,         "ord"sv,       "pow"sv,
    "property"sv,   "range"sv,     "repr"sv,         "reversed"sv,    "round"sv,     "set"sv,
    "slice"sv,      "sorted"sv,    "staticmethod"sv, "str"sv,         "sum"sv,       "tuple"sv,
    "type"sv,       "zip"sv,       "Exception"sv,    "ValueError"sv,  "TypeError"sv, "KeyError"sv};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Literals and the operators over them.
bool is_constant_part(NodeKind kind) {
  switch (kind) {
    case NodeKind::UnaryOperator:
    case NodeKind::BinaryOperator:
    case NodeKind::ParenthesizedExpression:
    case NodeKind::Tuple:
    case NodeKind::Comment:
      return true;
    default:
      return is_scalar_literal(kind) || is_plain_string_part(kind);
  }
}

// Whether the expression is made of literals of immutable values only.
bool is_constant(TSNode expression) {
  bool constant = true;
  walk_subtree(expression, [&](TSNode node) {
    if (is_named(node) && !is_constant_part(kind_of(node))) constant = false;
    return constant ? Descend::Into : Descend::Stop;
  });
  return constant;
}

// The name a top-level `NAME = literal` binds, or nothing.
std::optional<std::string_view> constant_binding(TSNode statement, std::string_view source) {
  if (kind_of(statement) != NodeKind::ExpressionStatement ||
      ts_node_named_child_count(statement) != 1) {
    return std::nullopt;
  }
  const TSNode assignment = ts_node_named_child(statement, 0);
  if (kind_of(assignment) != NodeKind::Assignment) return std::nullopt;
  const auto left = field_child(assignment, "left");
  const auto right = field_child(assignment, "right");
  if (!left || !right || kind_of(*left) != NodeKind::Identifier || !is_constant(*right)) {
    return std::nullopt;
  }
  return node_text(*left, source);
}

// Whether calling the definition runs only the module's own code and
// builtins: undecorated, and a class only of bases already known.
bool plain_definition(TSNode statement, std::string_view source, const NameList& known) {
  const NodeKind kind = kind_of(statement);
  if (kind == NodeKind::FunctionDefinition) return true;
  if (kind != NodeKind::ClassDefinition) return false;
  const auto bases = field_child(statement, "superclasses");
  bool plain = true;
  if (bases) {
    for_each_named_child(*bases, [&](TSNode base) {
      plain =
          plain && kind_of(base) == NodeKind::Identifier && lists(known, node_text(base, source));
    });
  }
  return plain;
}

// Whether the call reaches a namespace by name: `setattr` or `delattr` on
// anything but a plain name, or on an imported module.
bool sets_attributes_by_name(TSNode call, std::string_view source, const NameList& imported) {
  const auto function = field_child(call, "function");
  const auto arguments = field_child(call, "arguments");
  const std::string_view name = function ? node_text(*function, source) : "";
  if ((name != "setattr" && name != "delattr") || !arguments ||
      ts_node_named_child_count(*arguments) == 0) {
    return false;
  }
  const TSNode target = ts_node_named_child(*arguments, 0);
  return kind_of(target) != NodeKind::Identifier || lists(imported, node_text(target, source));
}

// The outermost function or lambda body that a walk in source order is in.
struct OutermostBody {
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  // Whether the node is inside it; a function or lambda outside it opens
  // the next one.
  bool holds(TSNode node, NodeKind kind) {
    const std::uint32_t at = ts_node_start_byte(node);
    const bool inside = at >= start && at < end;
    if (!inside && (kind == NodeKind::FunctionDefinition || kind == NodeKind::Lambda)) {
      if (auto body = field_child(node, "body")) {
        start = ts_node_start_byte(*body);
        end = ts_node_end_byte(*body);
      }
    }
    return inside;
  }
};

void add_declared(TSNode declaration, std::string_view source, NameList& declared) {
  walk_descendants(declaration, [&](TSNode name) {
    if (kind_of(name) == NodeKind::Identifier) declared.push_back(node_text(name, source));
    return Descend::Into;
  });
}

// What the functions and lambdas mention or declare global, and whether
// any code reaches a namespace by name (which rules every move out, so the
// walk stops there): one walk of the whole tree.
void walk_module(TSNode root, std::string_view source, const NameList& imported,
                 ModuleReach& reach) {
  OutermostBody body;
  FunctionNames& names = reach.functions;
  walk_subtree(root, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    const bool in_body = body.holds(node, kind);
    if (kind == NodeKind::GlobalStatement || kind == NodeKind::NonlocalStatement) {
      add_declared(node, source, names.declared_global);
    } else if (kind == NodeKind::Identifier) {
      const std::string_view text = node_text(node, source);
      reach.namespace_open = among(NAMESPACE_OPENERS, text);
      if (in_body) names.mentioned.push_back(text);
    } else if (kind == NodeKind::Call) {
      reach.namespace_open = sets_attributes_by_name(node, source, imported);
    }
    return reach.namespace_open ? Descend::Stop : Descend::Into;
  });
}

std::size_t count_of(const NameList& names, std::string_view name) {
  return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

}  // namespace

ModuleReach module_reach(TSNode root, std::string_view source, const NameList& imported,
                         std::span<const TopStatement> statements) {
  ModuleReach reach;
  walk_module(root, source, imported, reach);
  if (reach.namespace_open) return reach;  // no move is made
  NameList constant_bound;
  NameList other_bound;
  std::vector<TSNode> definitions;
  for (const TopStatement& statement : statements) {
    const NameList& binds = statement.names.binds;
    reach.bound.insert(reach.bound.end(), binds.begin(), binds.end());
    const auto constant = constant_binding(statement.node, source);
    NameList& into = constant ? constant_bound : other_bound;
    into.insert(into.end(), binds.begin(), binds.end());
    definitions.push_back(statement.node);
  }
  for (const std::string_view name : constant_bound) {
    if (!lists(other_bound, name) && !lists(reach.functions.declared_global, name)) {
      reach.constants.push_back(name);
    }
  }
  for (const std::string_view name : PLAIN_BUILTINS) {
    if (!lists(reach.bound, name)) reach.known_callees.push_back(name);
  }
  for (const TSNode statement : definitions) {
    const auto name = field_child(statement, "name");
    if (!name || !plain_definition(statement, source, reach.known_callees)) continue;
    const std::string_view text = node_text(*name, source);
    if (count_of(reach.bound, text) == 1 && !lists(reach.functions.declared_global, text)) {
      reach.known_callees.push_back(text);
    }
  }
  return reach;
}

}  // namespace tolvar
