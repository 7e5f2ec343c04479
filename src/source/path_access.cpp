#include "source/path_access.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace tolvar {
namespace {

// The longest path text that one system call accepts (PATH_MAX counts the
// terminating NUL).
constexpr std::size_t MAX_PIECE = PATH_MAX - 1;

// The directory that holds the tail of a long path, and that tail, short
// enough for one system call. AT_FDCWD (not owned) when the path is short.
struct Anchor {
  Descriptor owned;
  int directory = AT_FDCWD;
  std::string_view rest;
};

// Opens the leading pieces of `path`, each cut at a '/' so that it stays
// within MAX_PIECE, each relative to the one before. False with errno set
// when a piece cannot be opened or a single name is too long to cut.
bool anchor(std::string_view path, Anchor& result) {
  std::string_view rest = path;
  while (rest.size() > MAX_PIECE) {
    const std::size_t cut = rest.rfind('/', MAX_PIECE);
    if (cut == std::string_view::npos || cut == 0) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string piece(rest.substr(0, cut));
    Descriptor next(::openat(result.directory, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.is_open()) return false;
    result.owned = std::move(next);
    result.directory = result.owned.get();
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  }
  // A path that ended in slashes names the directory reached.
  result.rest = rest.empty() ? std::string_view(".") : rest;
  return true;
}

// Closing keeps errno, so that a failure just reported is not overwritten
// by the cleanup that follows it.
void close_keeping_errno(int fd) {
  if (fd < 0) return;
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace

Descriptor::~Descriptor() { close_keeping_errno(fd_); }

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    close_keeping_errno(fd_);
    fd_ = other.release();
  }
  return *this;
}

int Descriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Descriptor open_path(const std::string& path, int flags) {
  if (path.size() <= MAX_PIECE) return Descriptor(::open(path.c_str(), flags));
  Anchor anchored;
  if (!anchor(path, anchored)) return Descriptor();
  return Descriptor(::openat(anchored.directory, std::string(anchored.rest).c_str(), flags));
}

int stat_path(const std::string& path, struct stat& status, Links links) {
  const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
  if (path.size() <= MAX_PIECE) return ::fstatat(AT_FDCWD, path.c_str(), &status, flags);
  Anchor anchored;
  if (!anchor(path, anchored)) return -1;
  return ::fstatat(anchored.directory, std::string(anchored.rest).c_str(), &status, flags);
}

}  // namespace tolvar
