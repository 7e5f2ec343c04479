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
#include "fixes/generators/module_reach.h"

namespace tolvar {

struct ViewStatement {
  std::uint32_t start = 0;  // the statement's first byte
  StatementNames names;
  bool runs_code = false;  // reads a name whose use may run the module's own code
  bool is_import = false;
  bool simple = false;  // an expression statement, an assignment or an import
  // Its lines (its comment lines included) start on the line right after
  // the previous statement's.
  bool joins_previous = false;
  // An assignment or import alone on its lines, without a continuation
  // backslash or an error, that runs no code of the module.
  bool movable = false;
  // When movable: the comment lines above, its lines, the file's line
  // ending when its last line had none.
  std::string lines;
  std::string_view lead;  // when movable: at most two of the blank lines above those
  // When movable: its lines at its old place, and to the file's end when
  // only blank lines follow them.
  Edit removal;
  std::uint32_t above = 0;  // when movable: where the blank lines above its lines start
  bool gap_below = false;   // when movable: blank lines or the file's end follow its lines
};

struct ModuleView {
  TSNode root;
  std::string_view source;
  std::vector<ViewStatement> statements;  // from the first definition on, comments aside
  // Where moved statements land: just below what precedes the first
  // definition and the comments above it (its own, and section comments
  // followed by a blank line), each with its lead; at the file's start
  // (nothing precedes), each followed by `gap`.
  std::uint32_t insertion = 0;
  std::string gap;
  ModuleReach reach;

  // The statement that starts at the byte.
  std::optional<std::size_t> index_at(std::uint32_t byte) const;
};

// The view, or nothing when the module has an error or missing node, or no
// definition that starts a line.
std::optional<ModuleView> module_view(const FixSite& site);

}  // namespace tolvar
