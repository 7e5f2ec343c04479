// What the project's modules may import when they are imported: for each
// file its dotted module name and the modules its imports name, those in
// function bodies too (the hoist may move them to import time, in the same
// run as this one). The import hoist asks whether a module it would import
// at import time may import the hoisting module back, a cycle that leaves
// one of them partially initialised.
#pragma once

#include <tree_sitter/api.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "source/source_file.h"

namespace tolvar {

struct ModuleImports {
  std::string path;  // as discovery found it
  // Dotted, from the file's directories that hold an `__init__.py`: the
  // true name, or a tail of it when a namespace package stands above.
  std::string name;
  bool package = false;  // an `__init__.py`
  // Every module its imports run: `import a.b` runs `a` and `a.b`;
  // `from a import b` runs `a` and `a.b` too when `b` is a module.
  std::vector<std::string> imports;
  bool imports_unknown = false;  // a relative import beyond the name's top
  // What its import statements at module level run, which its being
  // imported runs anyway.
  std::vector<std::string> imports_at_top;
};

struct ProjectImports {
  std::vector<ModuleImports> modules;
  // The modules by the last part of their name: an imported name can only
  // be a module whose name it ends with.
  std::unordered_map<std::string, std::vector<std::size_t>> by_last_part;
  // Per module, whether it loads when imported: settled on the first ask,
  // once every module is in.
  mutable std::optional<std::vector<bool>> loading;
};

// The dotted name of the module at `path`, and whether it is a package,
// from the `__init__.py` files on disk above it.
ModuleImports module_at(const std::string& path);

// Which modules of an import statement: every module it may run, or only
// those it names (`a.b` of `import a.b` and of `from a.b import c`).
enum class Runs { Everything, Named };

// The modules of one import statement in a module named as given; false
// when a relative import climbs above the name's top.
bool add_imported_modules(TSNode import, std::string_view source, const ModuleImports& module,
                          std::vector<std::string>& modules, Runs runs);

// The imports of the file's tree, those in function bodies too (the hoist
// may move them to import time, in this run or a later one); unknown
// without a tree.
ModuleImports imports_of(const SourceFile& file, std::optional<TSNode> root);

// Adds a module's imports to the project's.
void add_module(ProjectImports& project, ModuleImports module);

// The imports of every file, each parsed once more.
ProjectImports gather_project_imports(std::span<const SourceFile> files);

// What one import statement of a file runs, read from its tree once the
// file's own record is in (it resolves relative imports), and checked for a
// cycle when every file's records are.
struct ImportRun {
  std::size_t self = 0;            // the importing file's index in the project's modules
  std::vector<std::string> named;  // `a.b` of `import a.b` and of `from a.b import c`
  std::vector<std::string> runs;   // every module it may run
  bool unknown = false;            // the project does not hold the file, or it climbs above its top
};
ImportRun import_run(const ProjectImports& project, std::string_view path, TSNode import,
                     std::string_view source);

// Whether the import may run, at import time, a module that imports its
// file back: a module of the project whose imports lead to it, the file
// itself, its own package or one above it, or a module of the file's own
// top package that the project does not hold (which cannot be told). Also
// true when the run is unknown.
bool may_import_back(const ProjectImports& project, const ImportRun& run);

// Whether a module the import runs may be missing, or fail, when its file
// is imported: it is neither a standard module that every platform has,
// nor one the file imports at module level, nor a module of the project
// found from the file's folder whose own module-level imports load (nor a
// name inside one of these). It may be platform-only, an optional
// dependency, test data, or made at run time, which is why it is imported
// where it is needed.
bool may_be_missing(const ProjectImports& project, const ImportRun& run);

// Whether running the import when its file is imported may break that:
// a cycle or a missing module.
bool may_break_at_import_time(const ProjectImports& project, const ImportRun& run);

}  // namespace tolvar
