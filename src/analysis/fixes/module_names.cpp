/*
 * Works out from a tree-sitter tree of Python source which names a statement mentions and may
 * change, and which names function bodies use. names_of_statement walks one statement and hands
 * each identifier to note_identifier, which drops those that stand for no outside variable and
 * climbs the parents of the rest to find their role. Roles lean towards binding: a name that a
 * statement might change counts as bound by it. imported_names and code_names build module-wide
 * lists from these per-statement results, while function_names makes its own walk.
 */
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

// Compares node identity, not text, so in `x = x` only the first x is in the field "left".
bool in_field(TSNode parent, std::string_view field, TSNode child) {
  const auto found = field_child(parent, field);
  return found && ts_node_eq(*found, child);
}

// What the ancestor `up` of the identifier, reached through `child`, makes of it.
Role role_under(TSNode up, TSNode child, TSNode identifier) {
  const std::string_view type = ts_node_type(up);
  // True only on the first step of the climb, while no other node stands between the identifier
  // and `up`.
  const bool bare = ts_node_eq(child, identifier);
  if ((type == "assignment" || type == "augmented_assignment" || type == "for_statement") &&
      in_field(up, "left", child)) {
    // The whole target counts, not just a plain name: in `d[i] = 1` both d and i come out as
    // bound.
    return Role::Binds;
  }
  if ((type == "named_expression" || type == "function_definition" || type == "class_definition") &&
      in_field(up, "name", child)) {
    return Role::Binds;
  }
  if (type == "as_pattern_target" || type == "delete_statement" || type == "case_pattern" ||
      type == "global_statement" || type == "nonlocal_statement" || is_import(type)) {
    // Everything below these nodes counts, so `from a import b` binds both a and b.
    return Role::Binds;
  }
  // The callee may change an object it is handed, so x is bound in `f(x)` but only read in `f(x +
  // 1)`, where the operator node lies between.
  if (bare && (type == "argument_list" || type == "keyword_argument")) return Role::Binds;
  // A method call on a name may change what it holds.
  if (type == "call" && in_field(up, "function", child) && ts_node_type(child) == "attribute"sv) {
    return Role::CallsOn;
  }
  return Role::Reads;
}

// The identifier's role, looked for up to the statement `top`.
Role role_of(TSNode identifier, TSNode top) {
  TSNode child = identifier;
  // The test is on `child`, so `top` itself is still judged as a parent but nothing above it is.
  // The innermost role other than Reads wins.
  for (TSNode up = ts_node_parent(identifier); !ts_node_is_null(up) && !ts_node_eq(child, top);
       child = up, up = ts_node_parent(up)) {
    const Role role = role_under(up, child, identifier);
    if (role != Role::Reads) return role;
  }
  return Role::Reads;
}

// Through these a statement can reach variables its text doesn't name. A mention is enough, called
// or not.
bool hides_names(std::string_view name) {
  static constexpr std::array NAMES{"globals"sv, "locals"sv, "vars"sv, "exec"sv, "eval"sv};
  return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

// Only a function's block matches. A class body runs with its statement, so its names must still
// be seen.
bool is_function_body(TSNode node) {
  if (ts_node_type(node) != "block"sv) return false;
  const TSNode parent = ts_node_parent(node);
  return !ts_node_is_null(parent) && ts_node_type(parent) == "function_definition"sv;
}

// An identifier that names no variable: an attribute after its dot, a
// keyword argument's name, or a parameter (bound when the function runs).
bool names_no_variable(TSNode identifier) {
  const TSNode parent = ts_node_parent(identifier);
  const std::string_view type = ts_node_type(parent);
  if (type == "attribute") return in_field(parent, "attribute", identifier);
  if (type == "keyword_argument") return in_field(parent, "name", identifier);
  if (type == "parameters" || type == "lambda_parameters" || type == "list_splat_pattern" ||
      type == "dictionary_splat_pattern") {
    return true;
  }
  if (type == "default_parameter" || type == "typed_default_parameter") {
    // The default value is kept: `def f(a=b)` reads b when the def statement runs.
    return in_field(parent, "name", identifier);
  }
  // The grammar gives this node no name field; the parameter is its first named child, so `x: T`
  // drops x and keeps T.
  return type == "typed_parameter" && ts_node_eq(ts_node_named_child(parent, 0), identifier);
}

bool is_comprehension(std::string_view type) {
  return type == "list_comprehension" || type == "set_comprehension" ||
         type == "dictionary_comprehension" || type == "generator_expression";
}

// Whether a `for` clause of the comprehension binds the name.
bool clauses_bind(TSNode comprehension, std::string_view name, std::string_view source) {
  bool found = false;
  for_each_named_child(comprehension, [&](TSNode clause) {
    // The loop over the children can't be left early, so a match turns the remaining clauses into
    // no-ops.
    if (found || ts_node_type(clause) != "for_in_clause"sv) return;
    const auto left = field_child(clause, "left");
    if (!left) return;
    walk_subtree(*left, [&](TSNode node) {
      found = found || (ts_node_type(node) == "identifier"sv && node_text(node, source) == name);
      return found ? Descend::Stop : Descend::Into;
    });
  });
  return found;
}

// Whether the identifier names a comprehension's own variable; the iterable
// of its first `for` clause is read outside it.
bool comprehension_local(TSNode identifier, TSNode top, std::string_view source) {
  const std::string_view name = node_text(identifier, source);
  TSNode child = identifier;
  for (TSNode up = ts_node_parent(identifier); !ts_node_is_null(up) && !ts_node_eq(child, top);
       child = up, up = ts_node_parent(up)) {
    if (!is_comprehension(ts_node_type(up))) continue;
    const auto first = named_child(up, 1);  // the first `for` clause, after the body
    const auto iterable = first ? field_child(*first, "right") : std::nullopt;
    // In `[x for x in x]` only the last x is outer. The byte comparison tells the iterable from
    // the target in the same clause. The climb then goes on, since an enclosing comprehension may
    // bind the name.
    const bool outer = iterable && ts_node_eq(*first, child) &&
                       ts_node_start_byte(identifier) >= ts_node_start_byte(*iterable);
    if (!outer && clauses_bind(up, name, source)) return true;
  }
  return false;
}

void note_identifier(TSNode identifier, TSNode top, std::string_view source,
                     const NameList& imported, StatementNames& names) {
  if (names_no_variable(identifier) || comprehension_local(identifier, top, source)) return;
  const std::string_view name = node_text(identifier, source);
  names.mentions.push_back(name);
  names.binds_unknown = names.binds_unknown || hides_names(name);
  const Role role = role_of(identifier, top);
  // `items.append(1)` binds items, but `os.getcwd()` doesn't bind an imported os.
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
    // Skips only the body; decorators, default values and annotations are evaluated by the def
    // statement and stay in the walk.
    if (is_function_body(node)) return Descend::Over;
    const std::string_view type = ts_node_type(node);
    if (type == "identifier") {
      note_identifier(node, statement, source, imported, names);
    } else if (type == "wildcard_import") {
      names.binds_unknown = true;
    } else if (type == "call" || type == "decorator" ||
               (type == "class_definition" && field_child(node, "superclasses"))) {
      // A decorator or a base class can run code without a call node of its own.
      names.calls = true;
    }
    return Descend::Into;
  });
  return names;
}

// Looks at direct children of the module only, so an import nested under `if` or `try` is not
// listed.
NameList imported_names(TSNode root, std::string_view source) {
  NameList names;
  for_each_named_child(root, [&](TSNode statement) {
    if (!is_import(ts_node_type(statement))) return;
    const StatementNames bound = names_of_statement(statement, source, {});
    names.insert(names.end(), bound.binds.begin(), bound.binds.end());
  });
  return names;
}

// One forward pass in which the list feeds itself: after `def f`, `a = f()` adds a and then `b =
// a` adds b, while `c = 1` adds nothing. Statement order matters, as a use above the definition
// finds no match.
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
    // Relies on parents being visited before children, in source order. The maximum keeps the
    // outer end when a nested body ends sooner: with ends 100 and 60, an identifier at 80 is still
    // inside.
    if (is_function_body(node)) body_end = std::max(body_end, ts_node_end_byte(node));
    if (type == "global_statement" || type == "nonlocal_statement") {
      walk_descendants(node, [&](TSNode name) {
        if (ts_node_type(name) == "identifier"sv) {
          names.declared_global.push_back(node_text(name, source));
        }
        return Descend::Into;
      });
    } else if (type == "identifier" && ts_node_start_byte(node) < body_end) {
      // Unfiltered, unlike note_identifier: `self.x` adds both self and x.
      names.mentioned.push_back(node_text(node, source));
    }
    return Descend::Into;
  });
  return names;
}

}  // namespace tolvar
