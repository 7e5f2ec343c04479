// Where a module binds a name, as the fix generators that lean on a name
// meaning one thing (`super`, a class's own name, `Optional`) ask it. The
// answers err towards binding: a doubt withholds the fix.
#pragma once

#include <tree_sitter/api.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvar {

// Whether an identifier is bound where it stands: an assignment or loop
// target, a definition's name, an import, a parameter, `del`, `global`,
// `nonlocal`, an `as` target or a pattern.
bool binds(TSNode identifier);

// How many identifiers in `scope` bind `name`, `allowed` left out.
std::size_t bindings_of(TSNode scope, std::string_view name, std::string_view source,
                        std::optional<TSNode> allowed = std::nullopt);

// Whether the subtree holds a `from module import *`.
bool has_star_import(TSNode scope);

}  // namespace tolvar
