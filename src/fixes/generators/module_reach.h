// What code that runs at import time could reach of the module's names: a
// call runs a function of the module (which reads and writes what the
// module's functions mention), or code that no name tells (which may reach
// anything), and any object a name shares may change in place. The TOL-008
// move asks this before it moves a statement across such code.
#pragma once

#include <tree_sitter/api.h>

#include <span>
#include <string_view>

#include "fixes/generators/module_names.h"

namespace tolvar {

// Every identifier inside function and lambda bodies, and every name a
// `global` or `nonlocal` declares: what the module's functions may read or
// rebind.
struct FunctionNames {
  NameList mentioned;
  NameList declared_global;
};

struct ModuleReach {
  FunctionNames functions;  // what the module's functions and lambdas touch
  NameList bound;           // every name a top-level statement binds
  NameList constants;       // bound only to literals of immutable values (`N = 3`)
  // Undecorated functions and classes of builtin or such bases, bound once,
  // and the builtins that run nothing but what they are given.
  NameList known_callees;
  // The module's namespace may be read or written by name: globals(),
  // vars(), exec, eval, sys.modules, __dict__, setattr on an imported name.
  bool namespace_open = false;
};

ModuleReach module_reach(TSNode root, std::string_view source, const NameList& imported,
                         std::span<const TopStatement> statements);

}  // namespace tolvar
