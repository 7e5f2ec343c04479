#include "lsp/workspace.h"

#include <algorithm>

#include "analysis/run_settings.h"
#include "config/python_target.h"
#include "facts/contributing_files.h"
#include "lsp/memory_guard.h"
#include "source/discovery.h"
#include "source/file_io.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar::lsp {
namespace {

// The class and import records of a file on disk; nothing when tolvar
// would not read it (unreadable, too large, not UTF-8, no tree).
std::optional<ProjectRecords> records_on_disk(const std::string& path) {
  FileContent content = read_regular_file(path, MAX_SOURCE_SIZE);
  if (content.failure != ReadFailure::None || !is_valid_utf8(content.bytes)) return std::nullopt;
  auto tree = parse_source(content.bytes, guarded_parse());
  if (memory_ran_out()) {  // the file is passed over, as one tolvar could not read
    tree.reset();
    rearm_memory_guard();
    return std::nullopt;
  }
  if (!tree) return std::nullopt;
  ProjectRecords records;
  collect_classes_and_aliases(root_node(*tree), content.bytes, records);
  return records;
}

// The settings of a run in the root folder, with the Python target that
// tolvar-fix would find there unless the client gave one (the fixes offered
// as code actions read it).
ProjectSettings settings_in_root(const std::optional<PythonVersion>& target_version) {
  ProjectSettings settings = run_settings(std::nullopt, false).project;
  settings.config.python_target = target_version ? target_version : discover_python_target();
  return settings;
}

}  // namespace

Workspace::Workspace(std::string root, bool scan_files, std::optional<PythonVersion> target_version)
    : root_(std::move(root)),
      target_version_(target_version),
      project_(settings_in_root(target_version_)) {
  scanned_ = !scan_files;
}

void Workspace::reload_config() { project_.reconfigure(settings_in_root(target_version_)); }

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

bool Workspace::scan_for(std::chrono::microseconds slice) {
  const auto until = std::chrono::steady_clock::now() + slice;
  for (auto left = slice; !scanned_ && left.count() > 0;) {
    if (!scan_step(left)) scanned_ = true;
    left = std::chrono::duration_cast<std::chrono::microseconds>(until -
                                                                 std::chrono::steady_clock::now());
  }
  return !scanned_;
}

bool Workspace::scan_step(std::chrono::microseconds left) {
  if (parsing_) {
    go_on_parsing(left);
    return true;
  }
  // One directory listing a step: the slice's clock is read between steps.
  std::optional<std::string> path = walk_.next(1);
  if (!path) return !walk_.finished();
  // An open document's records stand in for its file.
  if (!project_.holds_records(*path)) start_parse(std::move(*path), left);
  return true;
}

void Workspace::start_parse(std::string path, std::chrono::microseconds left) {
  FileContent content = read_regular_file(path, MAX_SOURCE_SIZE);
  if (content.failure != ReadFailure::None || !is_valid_utf8(content.bytes)) return;
  auto parser = python_parser(guarded_parse(static_cast<std::uint64_t>(left.count())));
  parsing_.emplace(ParseUnderWay{std::move(path), std::move(content.bytes), std::move(parser)});
  go_on_parsing(left);
}

// A parse stopped by its time limit goes on from where it stopped when
// called again with the same text; one stopped by a lack of memory is
// given up, as a file that tolvar could not read.
void Workspace::go_on_parsing(std::chrono::microseconds left) {
  ts_parser_set_timeout_micros(parsing_->parser.get(), static_cast<std::uint64_t>(left.count()));
  const std::unique_ptr<TSTree, TreeDeleter> tree(
      parse_step(parsing_->parser.get(), parsing_->text));
  if (memory_ran_out()) {
    parsing_.reset();
    rearm_memory_guard();
    return;
  }
  if (!tree) return;  // the slice is up
  ProjectRecords records;
  collect_classes_and_aliases(ts_tree_root_node(tree.get()), parsing_->text, records);
  if (!project_.holds_records(parsing_->path)) {
    project_.set_records(parsing_->path, std::move(records));
  }
  parsing_.reset();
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
