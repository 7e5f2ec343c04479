#include "source/python_file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "source/discovery.h"
#include "source/path_access.h"

namespace tolvar {
namespace {

bool is_python_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "py";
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

// The entry's own type, by the listing where it tells (a link is neither a
// directory nor a regular file); only file systems that leave the type out
// cost an lstat.
mode_t own_type(DIR* dir, const dirent& item) {
  if (item.d_type == DT_DIR) return S_IFDIR;
  if (item.d_type == DT_REG) return S_IFREG;
  if (item.d_type != DT_UNKNOWN) return 0;
  struct stat status {};
  if (::fstatat(::dirfd(dir), item.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return 0;
  return status.st_mode & S_IFMT;
}

}  // namespace

int PythonFileWalk::enter(std::string path) {
  // Each directory is opened by its whole path (see path_access.h for
  // paths too long for one system call).
  Descriptor handle = open_path(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::unique_ptr<DIR, DirCloser> dir(handle.is_open() ? ::fdopendir(handle.get()) : nullptr);
  if (!dir) return errno;
  handle.release();  // closedir closes it now
  Level level{std::move(path), {}};
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    const mode_t type = own_type(dir.get(), *item);
    if (type == S_IFDIR && !is_skipped_directory(name)) {
      level.entries.push_back(Entry{std::string(name), EntryType::Directory});
    } else if (type == S_IFREG && is_python_name(name)) {
      level.entries.push_back(Entry{std::string(name), EntryType::RegularFile});
    }
  }
  levels_.push_back(std::move(level));
  return 0;
}

std::optional<std::string> PythonFileWalk::next(std::size_t max_listings) {
  if (!started_) {
    if (max_listings == 0) return std::nullopt;
    --max_listings;
    started_ = true;
    start_error_ = enter(start_);
  }
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (level.next == level.entries.size()) {
      levels_.pop_back();
      continue;
    }
    const Entry& entry = level.entries[level.next];
    if (entry.type == EntryType::RegularFile) {
      ++level.next;
      return join(level.path, entry.name);
    }
    if (max_listings == 0) return std::nullopt;
    --max_listings;
    ++level.next;
    enter(join(level.path, entry.name));  // `level` may move here
  }
  return std::nullopt;
}

}  // namespace tolvar
