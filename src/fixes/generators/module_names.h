// What module-level statements do to the module's names when they run at
// import time: the names they bind or change and the names they mention.
// Everything here errs towards more names: a move is withheld on a doubt.
#pragma once

#include <tree_sitter/api.h>

#include <span>
#include <string_view>
#include <vector>

namespace tolvar {

using NameList = std::vector<std::string_view>;

struct StatementNames {
  NameList binds;     // bound, assigned into, or handed to a call that may change it
  NameList mentions;  // every identifier it evaluates or binds (binds included)
  // The mentions whose value it reads or changes in place: all but the
  // names it only binds (`X = ...`, `for X in`, `import X`).
  NameList reads;
  bool binds_unknown = false;  // a star import, exec(), globals() and the like
  bool calls = false;          // a call, a decorator, class bases or an import run at import time
  NameList callees;            // the names it calls: `f(...)`, `@f`, a class's bases
  // It calls what no name tells: a method, a call's result, `@a.b`, an
  // import (the imported module's code).
  bool calls_unknown = false;
};

// The names of one statement, function bodies left out (they do not run at
// import time). A call on an attribute of an imported name (`os.path.join`)
// is not taken to change that name.
StatementNames names_of_statement(TSNode statement, std::string_view source,
                                  const NameList& imported);

// Whether the name is in the list.
bool lists(const NameList& names, std::string_view name);

// The names the module's top-level imports bind.
NameList imported_names(TSNode root, std::string_view source);

// A top-level statement, not a comment, and its names.
struct TopStatement {
  TSNode node;
  StatementNames names;
};

// The module's top-level statements in order, each walked once for the
// questions below.
std::vector<TopStatement> top_statements(TSNode root, std::string_view source,
                                         const NameList& imported);

// The names whose use may run the module's own code: its functions and
// classes, and the top-level names assigned from them.
NameList code_names(std::span<const TopStatement> statements, std::string_view source);

}  // namespace tolvar
