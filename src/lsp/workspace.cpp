#include "lsp/workspace.h"

#include <algorithm>
#include <cstdlib>

#include "source/contributing_files.h"
#include "source/discovery.h"
#include "source/file_io.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar::lsp {
namespace {

// The class and import records of a file on disk; nothing when tolvar
// would not read it (unreadable, too large, not UTF-8, no tree).
std::optional<ProjectRecords> records_on_disk(const std::string& path) {
  FileContent content = read_whole_file(path, MAX_SOURCE_SIZE);
  if (content.failure != ReadFailure::None || !is_valid_utf8(content.bytes)) return std::nullopt;
  const auto tree = parse_source(content.bytes);
  if (!tree) return std::nullopt;
  ProjectRecords records;
  collect_classes_and_aliases(root_node(*tree), content.bytes, records);
  return records;
}

// The settings of a run in the root folder.
ProjectSettings settings_in_root() {
  LoadedConfig loaded = load_config(std::nullopt);
  const EnabledRules enabled = rules_enabled_by(loaded.config);
  return {std::move(loaded.config), enabled,
          import_roots(loaded.resolved_import_paths, std::getenv("PYTHONPATH"))};
}

}  // namespace

Workspace::Workspace(std::string root, bool scan_files)
    : root_(std::move(root)), project_(settings_in_root()) {
  scanned_ = !scan_files;
  if (scan_files) unscanned_ = collect_python_files(".");
  std::reverse(unscanned_.begin(), unscanned_.end());  // scanned from the back
}

void Workspace::reload_config() { project_.reconfigure(settings_in_root()); }

std::string Workspace::report_path(const std::string& absolute_path) const {
  const std::string prefix = root_.ends_with('/') ? root_ : root_ + "/";
  if (!absolute_path.starts_with(prefix) || absolute_path.size() == prefix.size()) {
    return absolute_path;
  }
  return "./" + absolute_path.substr(prefix.size());
}

bool Workspace::is_skipped(const std::string& report_path) const {
  if (!report_path.starts_with("./")) return false;
  std::string_view rest = std::string_view(report_path).substr(2);
  for (std::size_t slash = rest.find('/'); slash != std::string_view::npos;
       slash = rest.find('/')) {
    if (is_skipped_directory(rest.substr(0, slash))) return true;
    rest.remove_prefix(slash + 1);
  }
  return false;
}

bool Workspace::scan_some(std::size_t count) {
  for (; count > 0 && !unscanned_.empty(); --count) {
    const std::string path = std::move(unscanned_.back());
    unscanned_.pop_back();
    if (project_.holds_records(path)) continue;  // an open document's records stand in
    if (auto records = records_on_disk(path)) project_.set_records(path, std::move(*records));
  }
  scanned_ = unscanned_.empty();
  return !scanned_;
}

bool Workspace::reread_records(const std::string& path) {
  // The file may lie under an import root too.
  project_.forget_import_root_search();
  std::optional<ProjectRecords> records;
  if (path.starts_with("./")) records = records_on_disk(path);
  if (records) return project_.set_records(path, std::move(*records));
  return project_.forget_records(path);
}

}  // namespace tolvar::lsp
