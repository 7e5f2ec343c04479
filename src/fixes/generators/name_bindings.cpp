/*
 * Works out which names a Python scope binds by walking its tree-sitter nodes. scope_bindings
 * hands a scope's body to walk_scope, whose visit sorts each node, appends to one ScopeBindings
 * through a Collector, and queues in `pending` the parts of nested scopes that are evaluated in
 * this one. module_bindings and bindings_anywhere repeat that pass over several scopes, and
 * module_globals keeps the module's result in the site's memo. The names are views into the source
 * and the nodes belong to the tree, so both must outlive the bindings.
 */
#include "fixes/generators/name_bindings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

using namespace std::string_view_literals;

// Holds the output by reference, so a const Collector still appends to the caller's bindings.
struct Collector {
  std::string_view source;
  ScopeBindings& bindings;

  void bind(TSNode identifier, BindingKind kind = BindingKind::Binds) const {
    bindings.bound.push_back({node_text(identifier, source), identifier, kind});
  }
};

// The identifiers a target binds: names, alone or in tuples, lists and
// starred parts; an attribute or subscript binds none (what it evaluates is
// walked as the scope's own).
void bind_targets(TSNode target, const Collector& collector) {
  walk_subtree(target, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::Identifier) collector.bind(node);
    // In `x[i], y = pair` only `y` is bound; walking into the subscript would record `x` and `i`
    // as well.
    if (kind == NodeKind::Attribute || kind == NodeKind::Subscript) return Descend::Over;
    return Descend::Into;
  });
}

// A match pattern's captures. A dotted name of one part is a capture (or a
// class pattern's class, taken as one to err on the safe side); of more
// parts it is a value. Every other identifier (an `as` name, a star or
// mapping rest, a keyword pattern's keyword) counts.
void bind_captures(TSNode pattern, const Collector& collector) {
  walk_subtree(pattern, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::DottedName) {
      // `case Color.RED` has two parts and records nothing. The walk skips the children either
      // way, or the identifier of a one-part name would be recorded a second time below.
      if (ts_node_named_child_count(node) == 1) collector.bind(ts_node_named_child(node, 0));
      return Descend::Over;
    }
    if (kind == NodeKind::Identifier) collector.bind(node);
    return Descend::Into;
  });
}

void bind_import(TSNode import, const Collector& collector) {
  const auto module = field_child(import, "module_name");
  for_each_named_child(import, [&](TSNode part) {
    // The module of a `from` import is a named child like the imported names, so without this
    // `from m import a` would bind `m`. Nodes are compared, not text: `from a import a` still
    // binds `a`.
    if (module && ts_node_eq(part, *module)) return;
    const NodeKind kind = kind_of(part);
    std::optional<TSNode> name;
    if (kind == NodeKind::AliasedImport) {
      name = field_child(part, "alias");
    } else if (kind == NodeKind::DottedName) {
      name = named_child(part, 0);  // `import a.b` binds `a`
    } else if (kind == NodeKind::WildcardImport) {
      collector.bindings.unknown = true;
    }
    // The binding points at the whole statement, so a caller that exempts the import by its node
    // exempts every name it binds.
    if (name)
      collector.bindings.bound.push_back(
          {node_text(*name, collector.source), import, BindingKind::Binds});
  });
}

void bind_declared(TSNode statement, BindingKind kind, const Collector& collector) {
  for_each_named_child(statement, [&](TSNode name) {
    if (kind_of(name) == NodeKind::Identifier) collector.bind(name, kind);
  });
}

// The identifier a parameter binds, through defaults, types and stars.
std::optional<TSNode> parameter_name(TSNode parameter) {
  std::optional<TSNode> at = parameter;
  // Wrappers can nest, so this peels one per turn: `*args: int` goes from the typed parameter to
  // the splat pattern to `args`. A missing child empties `at` and ends the loop with no name.
  while (at && kind_of(*at) != NodeKind::Identifier) {
    const NodeKind kind = kind_of(*at);
    if (kind == NodeKind::DefaultParameter || kind == NodeKind::TypedDefaultParameter) {
      at = field_child(*at, "name");
    } else if (kind == NodeKind::TypedParameter || kind == NodeKind::ListSplatPattern ||
               kind == NodeKind::DictionarySplatPattern) {
      at = named_child(*at, 0);
    } else {
      return std::nullopt;  // the `*` and `/` separators
    }
  }
  return at;
}

void bind_parameters(TSNode definition, const Collector& collector) {
  const auto parameters = field_child(definition, "parameters");
  // A lambda without parameters, `lambda: 0`, has no such field.
  if (!parameters) return;
  for_each_named_child(*parameters, [&](TSNode parameter) {
    if (auto name = parameter_name(parameter)) collector.bind(*name);
  });
}

// The names that `nonlocal` statements below the node declare.
void note_nonlocal_inside(TSNode body, const Collector& collector) {
  // Goes through every depth, so a `nonlocal` that really refers to a function in between is noted
  // for this scope too, on the side of more bindings.
  walk_subtree(body, [&](TSNode node) {
    if (kind_of(node) != NodeKind::NonlocalStatement) return Descend::Into;
    for_each_named_child(node, [&](TSNode name) {
      collector.bindings.nonlocal_inside.push_back(node_text(name, collector.source));
    });
    return Descend::Over;
  });
}

// A scope nested in the walked one: its name binds here, and the parts it
// evaluates here (defaults, annotations, bases) are walked later, from
// `pending`; its body is its own.
void enter_nested_scope(TSNode scope, const Collector& collector, std::vector<TSNode>& pending) {
  const NodeKind kind = kind_of(scope);
  if (kind != NodeKind::Lambda) {
    if (auto name = field_child(scope, "name")) collector.bind(*name);
  }
  // These can bind names in the walked scope: `def f(a=(n := 1))` binds `n` where `f` is defined,
  // not inside it.
  for (const std::string_view field : {"parameters"sv, "return_type"sv, "superclasses"sv}) {
    if (auto part = field_child(scope, field)) pending.push_back(*part);
  }
  // A lambda's body is an expression and cannot hold a `nonlocal` statement.
  if (kind == NodeKind::Lambda) return;
  if (auto body = field_child(scope, "body")) note_nonlocal_inside(*body, collector);
}

// Records what one node binds; whether to walk its children.
Descend visit(TSNode node, const Collector& collector, std::vector<TSNode>& pending) {
  const NodeKind kind = kind_of(node);
  switch (kind) {
    case NodeKind::FunctionDefinition:
    case NodeKind::ClassDefinition:
    case NodeKind::Lambda:
      enter_nested_scope(node, collector, pending);
      return Descend::Over;
    case NodeKind::Assignment:
    case NodeKind::AugmentedAssignment:
    case NodeKind::ForStatement:
      // `a = b = 1` nests the second assignment in the right side of the first, so the children
      // must still be walked to reach `b`. The same walk finds walrus targets in the value.
      if (auto left = field_child(node, "left")) bind_targets(*left, collector);
      return Descend::Into;
    case NodeKind::NamedExpression:
      if (auto name = field_child(node, "name")) collector.bind(*name);
      return Descend::Into;
    case NodeKind::AsPatternTarget:  // `with ... as x`, `except E as x`
    case NodeKind::DeleteStatement:
      bind_targets(node, collector);
      return Descend::Into;
    case NodeKind::CasePattern:
      bind_captures(node, collector);
      return Descend::Over;
    case NodeKind::TypeAliasStatement:
      // Every identifier on the left counts, those of type parameters included, which can only add
      // bindings.
      if (auto left = field_child(node, "left")) bind_captures(*left, collector);
      return Descend::Over;
    case NodeKind::ImportStatement:
    case NodeKind::ImportFromStatement:
    case NodeKind::FutureImportStatement:
      bind_import(node, collector);
      return Descend::Over;
    case NodeKind::GlobalStatement:
      bind_declared(node, BindingKind::DeclaresGlobal, collector);
      return Descend::Over;
    case NodeKind::NonlocalStatement:
      bind_declared(node, BindingKind::DeclaresNonlocal, collector);
      return Descend::Over;
    default:
      // Comprehensions come through here: their walrus targets bind in this scope and are found,
      // while their own `for` variables are not recorded.
      return Descend::Into;
  }
}

// Walks the parts of a scope that run in it, then the parts of the nested
// scopes that do.
void walk_scope(std::vector<TSNode> pending, const Collector& collector) {
  while (!pending.empty()) {
    // Copied and popped before the walk, because visit pushes onto the same vector and may
    // reallocate it. The last part queued is walked first, so `bound` is not in source order.
    const TSNode top = pending.back();
    pending.pop_back();
    walk_subtree(top, [&](TSNode node) { return visit(node, collector, pending); });
  }
}

// Compares the bare text of an identifier, so an attribute such as `obj.vars` or a local variable
// named `vars` counts as well.
bool hides_names(std::string_view name) {
  static constexpr std::array NAMES{"globals"sv,     "vars"sv,        "locals"sv,   "exec"sv,
                                    "eval"sv,        "setattr"sv,     "delattr"sv,  "__dict__"sv,
                                    "__setattr__"sv, "__delattr__"sv, "f_globals"sv};
  return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

// Starts at the parent, so a definition is never its own encloser.
std::optional<TSNode> enclosing_definition(TSNode node) {
  for (TSNode up = ts_node_parent(node); !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition) return up;
  }
  return std::nullopt;
}

bool declares_global(const ScopeBindings& bindings, std::string_view name) {
  return std::any_of(bindings.bound.begin(), bindings.bound.end(), [&](const NameBinding& b) {
    return b.kind == BindingKind::DeclaresGlobal && b.name == name;
  });
}

}  // namespace

ScopeBindings scope_bindings(TSNode scope, std::string_view source) {
  ScopeBindings bindings;
  const Collector collector{source, bindings};
  const NodeKind kind = kind_of(scope);
  if (kind == NodeKind::Module) {
    walk_scope({scope}, collector);
    return bindings;
  }
  if (kind == NodeKind::FunctionDefinition || kind == NodeKind::Lambda) {
    bind_parameters(scope, collector);
  }
  // Starts from the body, not the scope node: visit would take a function or class node for a
  // nested scope, bind its name here and skip its body.
  if (auto body = field_child(scope, "body")) walk_scope({*body}, collector);
  return bindings;
}

bool binds_elsewhere(const ScopeBindings& bindings, std::string_view name,
                     std::initializer_list<TSNode> except) {
  const auto& nonlocal = bindings.nonlocal_inside;
  // Tested before `except` is looked at: an exempted node does not excuse a nested `nonlocal` of
  // the name.
  if (std::find(nonlocal.begin(), nonlocal.end(), name) != nonlocal.end()) return true;
  return std::any_of(bindings.bound.begin(), bindings.bound.end(), [&](const NameBinding& b) {
    return b.name == name && std::none_of(except.begin(), except.end(),
                                          [&](TSNode node) { return ts_node_eq(b.at, node); });
  });
}

std::size_t bindings_anywhere(TSNode subtree, std::string_view name, std::string_view source,
                              std::optional<TSNode> allowed) {
  std::size_t count = 0;
  const auto count_in = [&](const ScopeBindings& bindings) {
    count += static_cast<std::size_t>(
        std::count_if(bindings.bound.begin(), bindings.bound.end(), [&](const NameBinding& b) {
          return b.name == name && !(allowed && ts_node_eq(b.at, *allowed));
        }));
  };
  // Each scope node gets a pass of its own and the walk still goes into it, so inner scopes are
  // counted once, by their own pass. For `def f(x): x = 1` the name `x` counts 2, the parameter
  // and the assignment. The name `f` belongs to the scope around it and is not counted when that
  // definition is the subtree.
  walk_subtree(subtree, [&](TSNode node) {
    switch (kind_of(node)) {
      case NodeKind::Module:
      case NodeKind::FunctionDefinition:
      case NodeKind::ClassDefinition:
      case NodeKind::Lambda:
        count_in(scope_bindings(node, source));
        break;
      case NodeKind::ForInClause:  // a comprehension's own variables
        if (auto left = field_child(node, "left")) {
          ScopeBindings targets;
          bind_targets(*left, Collector{source, targets});
          count_in(targets);
        }
        break;
      default:
        break;
    }
    return Descend::Into;
  });
  return count;
}

bool has_star_import(TSNode subtree) {
  bool found = false;
  walk_subtree(subtree, [&](TSNode node) {
    // Overwritten at each node, which works only because the walk stops at the first match.
    found = kind_of(node) == NodeKind::WildcardImport;
    return found ? Descend::Stop : Descend::Into;
  });
  return found;
}

ScopeBindings module_bindings(TSNode root, std::string_view source) {
  ScopeBindings bindings = scope_bindings(root, source);
  walk_subtree(root, [&](TSNode node) {
    if (kind_of(node) != NodeKind::GlobalStatement) return Descend::Into;
    const auto definition = enclosing_definition(node);
    if (!definition) return Descend::Over;  // `global` at module level changes nothing
    const ScopeBindings inner = scope_bindings(*definition, source);
    bindings.unknown = bindings.unknown || inner.unknown;
    for (const NameBinding& binding : inner.bound) {
      // In `def f(): global n; n = 1; k = 2` the name `n` has both a declaration and a binding, so
      // its binding is added to the module's; `k` stays local to `f`. A definition with two
      // `global` statements is handled twice and adds its bindings twice, which matters to a count
      // but not to a membership test.
      if (binding.kind == BindingKind::Binds && declares_global(inner, binding.name)) {
        bindings.bound.push_back(binding);
      }
    }
    return Descend::Over;
  });
  return bindings;
}

bool hides_bindings(TSNode root, std::string_view source) {
  // A tree with errors may have lost bindings, so no name in it is looked at.
  if (ts_node_has_error(root)) return true;
  bool hidden = false;
  walk_subtree(root, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    hidden = kind == NodeKind::WildcardImport ||
             (kind == NodeKind::Identifier && hides_names(node_text(node, source)));
    return hidden ? Descend::Stop : Descend::Into;
  });
  return hidden;
}

// An empty result is remembered like a full one, so a module that hides its bindings is not walked
// again. The reference points into the memo and is good only as long as that is.
const std::optional<ScopeBindings>& module_globals(const FixSite& site) {
  // A type of its own: the memo keeps one value per type.
  struct ModuleGlobals {
    std::optional<ScopeBindings> bindings;
  };
  return site.memo
      .get<ModuleGlobals>([&] {
        if (hides_bindings(site.root, site.source)) return ModuleGlobals{};
        ScopeBindings bindings = module_bindings(site.root, site.source);
        if (bindings.unknown) return ModuleGlobals{};
        return ModuleGlobals{std::move(bindings)};
      })
      .bindings;
}

bool type_parameter_around(TSNode node, std::string_view name, std::string_view source) {
  bool found = false;
  for (TSNode up = ts_node_parent(node); !found && !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind != NodeKind::FunctionDefinition && kind != NodeKind::ClassDefinition) continue;
    const auto parameters = field_child(up, "type_parameters");
    if (!parameters) continue;
    walk_subtree(*parameters, [&](TSNode part) {
      // Identifiers in a parameter's bound match too: for `def f[T: Base]` both `T` and `Base` are
      // found.
      found = kind_of(part) == NodeKind::Identifier && node_text(part, source) == name;
      return found ? Descend::Stop : Descend::Into;
    });
  }
  return found;
}

// The node itself is left out even when it is a function; a caller that needs it adds it to the
// list.
std::vector<TSNode> enclosing_functions(TSNode node) {
  std::vector<TSNode> functions;
  for (TSNode up = ts_node_parent(node); !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::Lambda) functions.push_back(up);
  }
  return functions;
}

}  // namespace tolvar
