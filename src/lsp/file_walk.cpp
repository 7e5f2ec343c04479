#include "lsp/file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "source/discovery.h"
#include "source/path_access.h"

namespace tolvar::lsp {
namespace {

bool is_python_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "py";
}

std::string join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path.append(name);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry's own type (a link is neither); an lstat only where the listing
// leaves the type out.
unsigned char own_type(DIR* dir, const dirent& item) {
  if (item.d_type != DT_UNKNOWN) return item.d_type;
  struct stat status {};
  if (::fstatat(::dirfd(dir), item.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISDIR(status.st_mode)) return DT_DIR;
  return S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

void FileWalk::enter(std::string path) {
  Level level{std::move(path), {}, {}};
  Descriptor handle = open_path(level.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle.is_open()) {
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(handle.get()));
    if (dir) handle.release();  // closedir closes it now
    while (const dirent* item = dir ? ::readdir(dir.get()) : nullptr) {
      const std::string_view name = item->d_name;
      if (name == "." || name == "..") continue;
      const unsigned char type = own_type(dir.get(), *item);
      if (type == DT_DIR && !is_skipped_directory(name)) {
        level.directories.push_back(join(level.path, name));
      } else if (type == DT_REG && is_python_name(name)) {
        level.files.push_back(join(level.path, name));
      }
    }
  }
  std::reverse(level.directories.begin(), level.directories.end());
  std::reverse(level.files.begin(), level.files.end());
  levels_.push_back(std::move(level));
}

bool FileWalk::step(std::string& file) {
  file.clear();
  if (!started_) {
    started_ = true;
    enter(start_);
    return true;
  }
  while (!levels_.empty()) {
    Level& level = levels_.back();
    if (!level.files.empty()) {
      file = std::move(level.files.back());
      level.files.pop_back();
      return true;
    }
    if (!level.directories.empty()) {
      std::string next = std::move(level.directories.back());
      level.directories.pop_back();
      enter(std::move(next));
      return true;
    }
    levels_.pop_back();
  }
  return false;
}

}  // namespace tolvar::lsp
