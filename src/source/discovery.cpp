#include "source/discovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "source/file_io.h"
#include "source/text.h"

namespace tolvar {
namespace {

enum class EntryType { Directory, RegularFile, Other };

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

bool is_python_name(std::string_view name) {
  if (name == "..") return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  return name.substr(dot + 1) == "py";
}

bool is_skipped_directory(std::string_view name) {
  const std::string text = to_text_lossy(name);
  return std::find(SKIPPED_DIRECTORY_NAMES.begin(), SKIPPED_DIRECTORY_NAMES.end(), text) !=
         SKIPPED_DIRECTORY_NAMES.end();
}

std::string join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

struct Entry {
  std::string name;
  EntryType type;
};

// The entry's own type (a link is neither a directory nor a regular file);
// only file systems that leave the type out of the listing cost an lstat.
EntryType own_type(DIR* dir, const dirent& item) {
  if (item.d_type == DT_DIR) return EntryType::Directory;
  if (item.d_type == DT_REG) return EntryType::RegularFile;
  if (item.d_type != DT_UNKNOWN) return EntryType::Other;
  struct stat status {};
  if (::fstatat(::dirfd(dir), item.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryType::Other;
  }
  if (S_ISDIR(status.st_mode)) return EntryType::Directory;
  if (S_ISREG(status.st_mode)) return EntryType::RegularFile;
  return EntryType::Other;
}

// The entries of one directory that matter to the walk (directories not
// pruned, Python files), in the order the OS lists them. An unreadable
// directory has none; the directory is closed before the walk goes deeper.
std::vector<Entry> list_directory(const std::string& directory) {
  std::vector<Entry> entries;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
  if (!dir) return entries;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    const EntryType type = own_type(dir.get(), *item);
    const bool wanted = type == EntryType::Directory
                            ? !is_skipped_directory(name)
                            : type == EntryType::RegularFile && is_python_name(name);
    if (wanted) entries.push_back(Entry{std::string(name), type});
  }
  return entries;
}

// Depth first, a directory before its contents, without native recursion:
// each level keeps its listed entries and the index of the next one.
void walk_directory(const std::string& start, std::vector<std::string>& found) {
  struct Level {
    std::string path;
    std::vector<Entry> entries;
    std::size_t next = 0;
  };
  std::vector<Level> levels;
  levels.push_back(Level{start, list_directory(start)});
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      levels.pop_back();
      continue;
    }
    const Entry& entry = level.entries[level.next++];
    std::string path = join(level.path, entry.name);
    if (entry.type == EntryType::RegularFile) {
      found.push_back(std::move(path));
      continue;
    }
    std::vector<Entry> entries = list_directory(path);
    levels.push_back(Level{std::move(path), std::move(entries)});
  }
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
  if (::lstat(start.c_str(), &own) != 0 || !S_ISDIR(own.st_mode)) return false;
  const std::string_view name = final_name(start);
  return !name.empty() && is_skipped_directory(name);
}

}  // namespace

std::vector<std::string> collect_python_files(const std::string& start) {
  std::vector<std::string> found;
  // A NUL byte cannot be part of a path; the C string would name another one.
  if (start.find('\0') != std::string::npos) return found;
  struct stat target {};
  if (::stat(start.c_str(), &target) != 0) return found;
  if (S_ISREG(target.st_mode)) {
    found.push_back(start);
    return found;
  }
  if (!S_ISDIR(target.st_mode) || is_pruned_start(start)) return found;
  walk_directory(start, found);
  return found;
}

std::vector<SourceFile> read_source_files(const std::vector<std::string>& paths,
                                          ReadFailures failures) {
  std::vector<SourceFile> files;
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    FileContent content = read_whole_file(path);
    if (content.failure == ReadFailure::None && is_valid_utf8(content.bytes)) {
      files.push_back(SourceFile{path, std::move(content.bytes)});
      continue;
    }
    if (failures == ReadFailures::Report) {
      const std::string line = "tolvar: cannot read " + to_text_lossy(path) + ": " +
                               cannot_read_description(content) + "\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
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
