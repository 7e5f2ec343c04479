// Opening and examining paths of any length. The system refuses a path of
// PATH_MAX bytes or more (ENAMETOOLONG), which a deep enough tree reaches;
// such a path is reached in pieces instead: each piece is opened relative to
// the directory handle of the piece before it, and that handle is closed as
// soon as the next one is open. No handle is kept between calls, so the walk
// holds none per level and the limit on open descriptors never matters,
// however deep the tree; a long path costs one extra open per 4 KiB.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tolvar {

// An open file descriptor, closed on destruction; negative when not open.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release();

 private:
  int fd_;
};

// open(2) on `path` with `flags`; on failure the descriptor is not open and
// errno tells why.
Descriptor open_path(const std::string& path, int flags);

enum class Links { Follow, DoNotFollow };

// stat(2) or lstat(2) on `path`: 0, or -1 with errno set.
int stat_path(const std::string& path, struct stat& status, Links links);

}  // namespace tolvar
