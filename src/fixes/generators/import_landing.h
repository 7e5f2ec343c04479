// Where an import hoisted out of a function lands among the module's
// imports, and how it joins them as a person would write it: after the last
// import that precedes the first definition, never above module-level code
// that runs for its effect (a `sys.path` change) before the function, and a
// `from m import x` joined to the block's one-line `from m import ...`.
#pragma once

#include <tree_sitter/api.h>

#include <optional>
#include <string_view>
#include <vector>

#include "fixes/edit.h"

namespace tolvar {

struct ImportLanding {
  TSNode last_import;                 // the hoisted import lands below it
  std::vector<TSNode> block_imports;  // the module-level imports up to it
};

// Where an import of the top-level statement `holder` lands, or nothing when
// no import precedes the first definition or a statement that runs for its
// effect stands between the landing place and `holder`.
std::optional<ImportLanding> import_landing(TSNode root, TSNode holder);

// How a one-line `from m import ...` joins the block's one-line import of
// the same module: the edit that adds its names (kept sorted when they are),
// or no edit when the block imports every name the same way already.
struct JoinedImport {
  std::optional<Edit> edit;
};

// Nothing when the block holds no such import to join.
std::optional<JoinedImport> joined_import(const ImportLanding& landing, TSNode import,
                                          std::string_view source);

// Whether the block holds a `from` import of the module that the `from`
// import `import` names, joinable or not.
bool block_imports_from(const ImportLanding& landing, TSNode import, std::string_view source);

}  // namespace tolvar
