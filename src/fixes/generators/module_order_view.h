// The module as the TOL-008 move sees it: its statements from the first
// class or function definition on, with their names and the lines each would
// take along, and where moved statements land.
#pragma once

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixes/edit.h"
#include "fixes/fix_site.h"
#include "fixes/generators/module_names.h"

namespace tolvar {

struct ViewStatement {
  std::uint32_t start = 0;  // the statement's first byte
  StatementNames names;
  bool runs_code = false;  // reads a name whose use may run the module's own code
  bool is_import = false;
  // An assignment or import alone on its lines, without a continuation
  // backslash or an error, that runs no code of the module.
  bool movable = false;
  std::string lines;        // when movable: the comment lines above, its lines, a line ending
  std::string_view lead;    // when movable: the blank lines above those at its old place
  std::uint32_t below = 0;  // when movable: past the blank lines below its lines
  Edit removal;             // when movable: what leaves its old place
};

struct ModuleView {
  TSNode root;
  std::string_view source;
  std::vector<ViewStatement> statements;  // from the first definition on, comments aside
  // Where moved statements land: past the blank lines below what precedes
  // the first definition, each with its lead; at the file's start (nothing
  // precedes), each followed by `gap`.
  std::uint32_t insertion = 0;
  std::string gap;
  NameList bound_early;  // bound by the statements before the first definition

  // The statement that starts at the byte.
  std::optional<std::size_t> index_at(std::uint32_t byte) const;

  // The names the module's functions read or declare global, computed once.
  const FunctionNames& functions();
  std::optional<FunctionNames> functions_found;  // filled by functions()
};

// The view, or nothing when the module has an error or missing node, or no
// definition that starts a line.
std::optional<ModuleView> module_view(const FixSite& site);

}  // namespace tolvar
