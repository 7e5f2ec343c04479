#include "facts/module_imports.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "facts/standard_modules.h"
#include "source/node_kinds.h"
#include "source/path_access.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

std::string_view parent_of(std::string_view dotted) {
  const std::size_t dot = dotted.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : dotted.substr(0, dot);
}

std::string_view last_part(std::string_view dotted) {
  const std::size_t dot = dotted.rfind('.');
  return dot == std::string_view::npos ? dotted : dotted.substr(dot + 1);
}

std::string_view top_part(std::string_view dotted) { return dotted.substr(0, dotted.find('.')); }

// The module and every package above it, which importing it runs first.
void add_with_packages(std::string_view name, std::vector<std::string>& modules) {
  for (std::size_t dot = name.find('.'); dot != std::string_view::npos;
       dot = name.find('.', dot + 1)) {
    modules.emplace_back(name.substr(0, dot));
  }
  modules.emplace_back(name);
}

std::string_view imported_name(TSNode part, std::string_view source) {
  if (kind_of(part) != NodeKind::AliasedImport) return node_text(part, source);
  const auto name = field_child(part, "name");
  return name ? node_text(*name, source) : std::string_view();
}

bool is_file(const std::string& path) {
  struct stat status {};
  return stat_path(path, status, Links::Follow) == 0 && S_ISREG(status.st_mode);
}

std::string_view directory_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Whether an imported name may be the module: the same name, or one that
// ends with it (the module's name lacks a namespace package above it).
bool may_name(std::string_view imported, std::string_view module) {
  if (imported == module) return true;
  return imported.size() > module.size() && imported.ends_with(module) &&
         imported[imported.size() - module.size() - 1] == '.';
}

// The modules that the imported name may be.
template <typename Visit>
void for_each_module_named(const ProjectImports& project, std::string_view name, Visit&& visit) {
  const auto candidates = project.by_last_part.find(std::string(last_part(name)));
  if (candidates == project.by_last_part.end()) return;
  for (const std::size_t index : candidates->second) {
    if (may_name(name, project.modules[index].name)) visit(index);
  }
}

// Whether the name is a name inside a module that is no package (`m.X` of
// `from m import X`), not a module of its own.
bool in_plain_module(const ProjectImports& project, std::string_view name) {
  bool plain = false;
  for_each_module_named(project, parent_of(name), [&](std::size_t index) {
    plain = plain || !project.modules[index].package;
  });
  return plain;
}

// The module a `from` import names, a relative one resolved against the
// importing module's package; nothing when it climbs above the name's top.
std::optional<std::string> absolute_module(std::string_view written, const ModuleImports& module) {
  if (!written.starts_with('.')) return std::string(written);
  std::string_view package =
      module.package ? std::string_view(module.name) : parent_of(module.name);
  for (written.remove_prefix(1); written.starts_with('.'); written.remove_prefix(1)) {
    package = parent_of(package);
  }
  if (package.empty()) return std::nullopt;
  std::string base(package);
  if (!trim(written).empty()) base.append(".").append(trim(written));
  return base;
}

std::vector<ModuleImports>::const_iterator module_with_path(const ProjectImports& project,
                                                            std::string_view path) {
  return std::find_if(project.modules.begin(), project.modules.end(),
                      [&](const ModuleImports& module) { return module.path == path; });
}

std::string_view last_folder(std::string_view path) {
  return path.substr(path.rfind('/') + 1);  // all of it without a slash
}

// The folder a module's import is searched from: the folder above its
// name as imported, each part of the name one folder (the last one the
// file's stem unless it is a package); nothing when the folders do not
// spell the name.
std::optional<std::string_view> search_folder(const ModuleImports& module,
                                              std::string_view imported) {
  std::string_view folder = directory_of(module.path);
  for (std::string_view name = module.package ? imported : parent_of(imported); !name.empty();
       name = parent_of(name)) {
    if (last_folder(folder) != last_part(name)) return std::nullopt;
    folder = directory_of(folder);
  }
  return folder;
}

bool at_or_above(std::string_view folder, std::string_view below) {
  return folder.empty() || folder == below ||
         (below.starts_with(folder) && below.size() > folder.size() && below[folder.size()] == '/');
}

// The project's modules that importing the name from the module may load:
// those it may name that are searched from the importer's folder or one
// above it (a namespace package between). A module found only from a
// folder below, such as test data, is on no path the importer's searches.
std::vector<std::size_t> modules_found(const ProjectImports& project, const ModuleImports& importer,
                                       std::string_view name) {
  std::vector<std::size_t> found;
  const auto own = search_folder(importer, importer.name);
  if (!own) return found;
  for_each_module_named(project, name, [&](std::size_t index) {
    const auto folder = search_folder(project.modules[index], name);
    if (folder && at_or_above(*folder, *own)) found.push_back(index);
  });
  return found;
}

// The modules of the project that import-time importing the name loads:
// its own, or when the project holds none, those of the module it is in
// (`m.X` of `from m import X`).
std::vector<std::size_t> modules_loaded(const ProjectImports& project,
                                        const ModuleImports& importer, std::string_view name) {
  std::vector<std::size_t> found = modules_found(project, importer, name);
  if (found.empty() && !parent_of(name).empty()) {
    found = modules_found(project, importer, parent_of(name));
  }
  return found;
}

// The names the modules import at module level, standard modules that
// every platform has aside, each with the modules of the project it may be.
struct NeededNames {
  std::vector<std::size_t> importer;               // per name
  std::vector<std::size_t> loading;                // per name: how many of its modules load
  std::vector<std::vector<std::size_t>> names_of;  // per module: the names it may be
  std::vector<bool> unfound;                       // per module: a name it needs is no module
};

NeededNames needed_names(const ProjectImports& project) {
  const std::size_t count = project.modules.size();
  NeededNames needed{
      {}, {}, std::vector<std::vector<std::size_t>>(count), std::vector<bool>(count)};
  for (std::size_t index = 0; index < count; ++index) {
    const ModuleImports& module = project.modules[index];
    needed.unfound[index] = module.imports_unknown;
    for (const std::string& name : module.imports_at_top) {
      if (is_portable_standard_module(name)) continue;
      const std::vector<std::size_t> found = modules_loaded(project, module, name);
      if (found.empty()) needed.unfound[index] = true;
      for (const std::size_t candidate : found) {
        needed.names_of[candidate].push_back(needed.importer.size());
      }
      needed.importer.push_back(index);
      needed.loading.push_back(found.size());
    }
  }
  return needed;
}

// Which modules of the project load when imported: every name their
// module-level imports need is a standard module every platform has, or a
// module of the project that loads. The greatest such set, so that a cycle
// loads unless one of its modules fails: each module starts as loading
// and fails once a name it needs has no loading module left.
std::vector<bool> settle_loading(const ProjectImports& project) {
  NeededNames needed = needed_names(project);
  std::vector<bool> loads(project.modules.size(), true);
  std::vector<std::size_t> failing;
  const auto fail = [&](std::size_t index) {
    if (!loads[index]) return;
    loads[index] = false;
    failing.push_back(index);
  };
  for (std::size_t index = 0; index < loads.size(); ++index) {
    if (needed.unfound[index]) fail(index);
  }
  while (!failing.empty()) {
    const std::size_t failed = failing.back();
    failing.pop_back();
    for (const std::size_t name : needed.names_of[failed]) {
      if (--needed.loading[name] == 0) fail(needed.importer[name]);
    }
  }
  return loads;
}

const std::vector<bool>& modules_that_load(const ProjectImports& project) {
  if (!project.loading) project.loading = settle_loading(project);
  return *project.loading;
}

// Whether importing the name loads when the file is imported: the file
// imports it at module level, or a module of the project that it loads
// loads; or, when the project holds no module of that name, the same of
// the module the name is in.
bool loads_from(const ProjectImports& project, const ModuleImports& self, std::string_view name) {
  const auto at_top = [&](std::string_view module) {
    return std::find(self.imports_at_top.begin(), self.imports_at_top.end(), module) !=
           self.imports_at_top.end();
  };
  const auto any_loads = [&](const std::vector<std::size_t>& found) {
    const std::vector<bool>& loads = modules_that_load(project);
    return std::any_of(found.begin(), found.end(), [&](std::size_t index) { return loads[index]; });
  };
  if (at_top(name)) return true;
  const std::vector<std::size_t> own = modules_found(project, self, name);
  if (!own.empty()) return any_loads(own);
  const std::string_view parent = parent_of(name);
  if (parent.empty()) return false;
  return at_top(parent) || any_loads(modules_found(project, self, parent));
}

}  // namespace

ModuleImports module_at(const std::string& path) {
  ModuleImports module;
  module.path = path;
  std::string_view file = path;
  file.remove_prefix(file.rfind('/') == std::string_view::npos ? 0 : file.rfind('/') + 1);
  const std::string_view stem = file.substr(0, file.rfind('.'));
  module.package = stem == "__init__";
  std::vector<std::string_view> parts;
  if (!module.package) parts.push_back(stem);
  std::string_view directory = directory_of(path);
  while (!directory.empty()) {
    const std::size_t slash = directory.rfind('/');
    const std::string_view part =
        slash == std::string_view::npos ? directory : directory.substr(slash + 1);
    const std::string init = std::string(directory) + "/__init__.py";
    if (part.empty() || part == "." || part == ".." || !is_file(init)) break;
    parts.push_back(part);
    directory = directory_of(directory);
  }
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!module.name.empty()) module.name += '.';
    module.name += *part;
  }
  return module;
}

bool add_imported_modules(TSNode import, std::string_view source, const ModuleImports& module,
                          std::vector<std::string>& modules, Runs runs) {
  const NodeKind kind = kind_of(import);
  if (kind == NodeKind::ImportStatement) {
    for_each_named_child(import, [&](TSNode part) {
      const std::string_view name = imported_name(part, source);
      if (runs == Runs::Named) modules.emplace_back(name);
      if (runs == Runs::Everything) add_with_packages(name, modules);
    });
    return true;
  }
  if (kind != NodeKind::ImportFromStatement) return true;
  const auto from = field_child(import, "module_name");
  std::optional<std::string> base;
  if (from) base = absolute_module(trim(node_text(*from, source)), module);
  if (!base) return false;
  if (runs == Runs::Named) {
    modules.push_back(std::move(*base));
    return true;
  }
  add_with_packages(*base, modules);
  for_each_named_child(import, [&](TSNode part) {
    const NodeKind part_kind = kind_of(part);
    if (ts_node_eq(part, *from)) return;
    if (part_kind == NodeKind::DottedName || part_kind == NodeKind::AliasedImport) {
      modules.push_back(*base + "." + std::string(imported_name(part, source)));
    }
  });
  return true;
}

ModuleImports imports_of(const SourceFile& file, std::optional<TSNode> root) {
  ModuleImports module = module_at(file.path);
  if (!root) {
    module.imports_unknown = true;
    return module;
  }
  walk_subtree(*root, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::ExpressionStatement) return Descend::Over;  // holds no statement
    if (!is_import_statement(kind, FutureImports::Excluded)) return Descend::Into;
    if (!add_imported_modules(node, file.text, module, module.imports, Runs::Everything)) {
      module.imports_unknown = true;
    }
    if (ts_node_eq(ts_node_parent(node), *root)) {
      add_imported_modules(node, file.text, module, module.imports_at_top, Runs::Everything);
    }
    return Descend::Over;
  });
  return module;
}

void add_module(ProjectImports& project, ModuleImports module) {
  project.modules.push_back(std::move(module));
  project.loading.reset();
  const std::string& name = project.modules.back().name;
  project.by_last_part[std::string(last_part(name))].push_back(project.modules.size() - 1);
}

ProjectImports gather_project_imports(std::span<const SourceFile> files) {
  ProjectImports project;
  project.modules.reserve(files.size());
  for (const SourceFile& file : files) {
    const auto tree = parse_source(file.text);
    add_module(project, imports_of(file, tree ? std::optional(root_node(*tree)) : std::nullopt));
  }
  return project;
}

ImportRun import_run(const ProjectImports& project, std::string_view path, TSNode import,
                     std::string_view source) {
  ImportRun run;
  const auto self = module_with_path(project, path);
  run.self = static_cast<std::size_t>(self - project.modules.begin());
  run.unknown = self == project.modules.end() || self->name.empty() ||
                !add_imported_modules(import, source, *self, run.named, Runs::Named) ||
                !add_imported_modules(import, source, *self, run.runs, Runs::Everything);
  return run;
}

bool may_import_back(const ProjectImports& project, const ImportRun& run) {
  if (run.unknown) return true;
  const auto self = project.modules.begin() + static_cast<std::ptrdiff_t>(run.self);
  const std::vector<std::string>& named = run.named;
  std::vector<std::string> waiting = run.runs;
  const bool own = std::any_of(named.begin(), named.end(), [&](const std::string& name) {
    return name == self->name || self->name.starts_with(name + ".");
  });
  if (own) return true;
  const std::string_view own_top = top_part(self->name);
  const bool in_package = self->name.find('.') != std::string::npos;
  std::vector<bool> visited(project.modules.size());
  std::unordered_set<std::string> seen;
  while (!waiting.empty()) {
    const std::string name = std::move(waiting.back());
    waiting.pop_back();
    if (!seen.insert(name).second) continue;
    bool held = false;
    bool back = false;
    for_each_module_named(project, name, [&](std::size_t index) {
      const ModuleImports& module = project.modules[index];
      held = true;
      back = back || &module == &*self || module.imports_unknown;
      if (back || visited[index]) return;
      visited[index] = true;
      waiting.insert(waiting.end(), module.imports.begin(), module.imports.end());
    });
    if (back) return true;
    if (!held && in_package && top_part(name) == own_top && !in_plain_module(project, name)) {
      return true;
    }
  }
  return false;
}

bool may_be_missing(const ProjectImports& project, const ImportRun& run) {
  if (run.unknown) return true;
  return std::any_of(run.runs.begin(), run.runs.end(), [&](const std::string& name) {
    return !is_portable_standard_module(name) &&
           !loads_from(project, project.modules[run.self], name);
  });
}

bool may_break_at_import_time(const ProjectImports& project, const ImportRun& run) {
  return may_import_back(project, run) || may_be_missing(project, run);
}

}  // namespace tolvar
