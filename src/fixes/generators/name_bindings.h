// Which names a scope binds, by Python's scope rules: the question a fix
// asks before it deletes or moves an import, since a name bound anywhere in
// a function is that function's local everywhere in it. Everything here errs
// towards more bindings: a fix is withheld on a doubt.
#pragma once

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "fixes/fix_site.h"

namespace tolvar {

enum class BindingKind : std::uint8_t { Binds, DeclaresGlobal, DeclaresNonlocal };

// One binding of a name: the identifier bound (or declared), or for an
// import the import statement.
struct NameBinding {
  std::string_view name;
  TSNode at;
  BindingKind kind;
};

struct ScopeBindings {
  std::vector<NameBinding> bound;
  // The names that scopes nested in this one declare `nonlocal`: they may
  // rebind this scope's variables.
  std::vector<std::string_view> nonlocal_inside;
  bool unknown = false;  // a star import binds names the tree does not show
};

// The bindings of one scope: a module, a function or lambda (its parameters
// included) or a class body. Assignments of every form, `del`, `for`, `with`
// and `except` targets, imports, `global` and `nonlocal`, walrus targets
// (those in comprehensions too), match captures, and the names of the
// functions and classes defined. Nested functions, lambdas, classes and
// comprehensions are scopes of their own: of them only their names and what
// they evaluate here (defaults, decorators, bases, iterables) count.
ScopeBindings scope_bindings(TSNode scope, std::string_view source);

// Whether the scope binds or declares the name anywhere but at the nodes of
// `except`, or a scope nested in it declares it `nonlocal`.
bool binds_elsewhere(const ScopeBindings& bindings, std::string_view name,
                     std::initializer_list<TSNode> except);

// How many bindings of `name` the subtree holds, in every scope nested in
// it (comprehension targets too), the one at `allowed` left out: for the
// fixes that lean on a name meaning one thing wherever it is written
// (`super`, a class's own name, `Optional`).
std::size_t bindings_anywhere(TSNode subtree, std::string_view name, std::string_view source,
                              std::optional<TSNode> allowed = std::nullopt);

// Whether the subtree holds a `from module import *`.
bool has_star_import(TSNode subtree);

// The bindings of the module's global names: the module scope's, and those
// of every function or class body that declares a name `global` and binds it.
ScopeBindings module_bindings(TSNode root, std::string_view source);

// Whether the module may bind or change names where the tree does not show
// it: a star import, globals(), vars(), locals(), exec, eval, setattr,
// delattr, `__dict__` or `f_globals`, or a syntax error.
bool hides_bindings(TSNode root, std::string_view source);

// The module's global bindings (`module_bindings`), worked out once for
// the text: nothing when the module may bind names that the tree does not
// show (`hides_bindings`, a star import).
const std::optional<ScopeBindings>& module_globals(const FixSite& site);

// Whether a function or class around the node declares a type parameter of
// that name: its functions see it, class bodies between or not.
bool type_parameter_around(TSNode node, std::string_view name, std::string_view source);

// The functions and lambdas enclosing the node, innermost first (class
// bodies left out: their names are not seen from the functions inside them).
std::vector<TSNode> enclosing_functions(TSNode node);

}  // namespace tolvar
