#include "source/discovery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "source/file_io.h"
#include "source/path_access.h"
#include "source/python_file_walk.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The final name of a path, or nothing for ".", ".." and "/" (a path made
// only of separators and dots has no final name of its own).
std::string_view final_name(std::string_view path) {
  for (;;) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.size() >= 2 && path.substr(path.size() - 2) == "/.") {
      path.remove_suffix(2);
      continue;
    }
    break;
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  return name;
}

// The whole walk at once.
int walk_directory(const std::string& start, std::vector<std::string>& found) {
  PythonFileWalk walk(start);
  while (std::optional<std::string> file = walk.next(SIZE_MAX)) found.push_back(std::move(*file));
  return walk.start_error();
}

void write_cannot_read_line(const std::string& path, const std::string& description) {
  const std::string line = "tolvar: cannot read " + to_text_lossy(path) + ": " + description + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string cannot_read_description(const FileContent& content) {
  if (content.failure != ReadFailure::None) return describe_read_failure(content);
  return "stream did not contain valid UTF-8";
}

// A start is pruned by its own type: a symbolic link to a directory named
// build is followed, not skipped. A start without a final name of its own
// (".", "..", "/") is never pruned.
bool is_pruned_start(const std::string& start) {
  struct stat own {};
  if (stat_path(start, own, Links::DoNotFollow) != 0 || !S_ISDIR(own.st_mode)) return false;
  const std::string_view name = final_name(start);
  return !name.empty() && is_skipped_directory(name);
}

// An import root is expanded silently and only ever yields regular files; a
// named start is what the user asked for, so anything it names that is not
// a directory is read as a file, and an error is told.
enum class StartKind { ImportRoot, Named };

struct Expansion {
  std::vector<std::string> files;
  int error = 0;
};

Expansion expand(const std::string& start, StartKind kind) {
  Expansion expansion;
  // A NUL byte cannot be part of a path; the C string would name another one.
  if (start.find('\0') != std::string::npos) {
    expansion.error = EINVAL;
    return expansion;
  }
  struct stat target {};
  if (stat_path(start, target, Links::Follow) != 0) {
    expansion.error = errno;
    return expansion;
  }
  if (S_ISDIR(target.st_mode)) {
    if (!is_pruned_start(start)) expansion.error = walk_directory(start, expansion.files);
    return expansion;
  }
  if (S_ISREG(target.st_mode) || kind == StartKind::Named) expansion.files.push_back(start);
  return expansion;
}

}  // namespace

bool is_skipped_directory(std::string_view name) {
  const std::string text = to_text_lossy(name);
  return std::find(SKIPPED_DIRECTORY_NAMES.begin(), SKIPPED_DIRECTORY_NAMES.end(), text) !=
         SKIPPED_DIRECTORY_NAMES.end();
}

std::vector<std::string> collect_python_files(const std::string& start) {
  return expand(start, StartKind::ImportRoot).files;
}

std::vector<SourceFile> read_source_files(const std::vector<std::string>& paths,
                                          ReadFailures failures) {
  std::vector<SourceFile> files;
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    FileContent content = read_whole_file(path, MAX_SOURCE_SIZE);
    if (content.failure == ReadFailure::None && is_valid_utf8(content.bytes)) {
      files.push_back(SourceFile{path, std::move(content.bytes)});
      continue;
    }
    if (failures == ReadFailures::Report)
      write_cannot_read_line(path, cannot_read_description(content));
  }
  return files;
}

std::vector<SourceFile> read_named_paths(const std::vector<std::string>& starts) {
  std::vector<Expansion> expansions;
  expansions.reserve(starts.size());
  for (const std::string& start : starts) expansions.push_back(expand(start, StartKind::Named));
  std::vector<SourceFile> files;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (expansions[i].error != 0) {
      write_cannot_read_line(starts[i], describe_os_error(expansions[i].error));
      continue;
    }
    std::vector<SourceFile> read = read_source_files(expansions[i].files, ReadFailures::Report);
    files.insert(files.end(), std::make_move_iterator(read.begin()),
                 std::make_move_iterator(read.end()));
  }
  return files;
}

std::vector<std::string> import_roots(const std::vector<std::string>& resolved_import_paths,
                                      const char* pythonpath) {
  std::vector<std::string> roots = resolved_import_paths;
  if (pythonpath == nullptr) return roots;
  std::string_view rest = pythonpath;
  for (;;) {
    const std::size_t colon = rest.find(':');
    roots.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) return roots;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace tolvar
