/*
 * Replaces a file's content by filling a temporary file beside it and renaming that over the
 * target. A symbolic link is first resolved, then the target is read again and compared with the
 * text the fixes were computed from. Only after the temporary file is filled, synced and closed
 * does the rename happen, and a failure at one of these steps removes it.
 */
#include "fix_tool/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "source/file_io.h"

namespace tolvar {
namespace {

// The file that a path names, through a symbolic link (the link stays).
std::string target_of(const std::string& path) {
  struct stat link_status {};
  // A path that cannot be examined comes back as it is, so the read in write_atomically reports
  // the problem. Renaming onto an unresolved link would replace the link itself.
  if (lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take fewer bytes than asked or be interrupted by a signal, so the loop drops what was
// written and goes on.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The temporary file filled and given the mode; an errno when that failed.
int fill_temporary(int fd, std::string_view fixed, mode_t mode) {
  // mkstemp creates the file with mode 0600, hence the fchmod; fsync comes last so the content
  // reaches the disk before the rename exposes it.
  if (!write_all(fd, fixed) || fchmod(fd, mode) != 0 || fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

std::optional<Failure> write_atomically(const std::string& path, std::string_view original,
                                        std::string_view fixed) {
  const std::string target = target_of(path);
  const FileContent current = read_whole_file(target, MAX_SOURCE_SIZE);
  if (current.failure != ReadFailure::None) return Failure{describe_read_failure(current)};
  if (current.bytes != original) return Failure{"the file changed since it was read"};
  struct stat status {};
  if (stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Failure{"not a regular file"};
  }
  // The same directory means the same file system, which rename needs.
  std::string temporary = directory_of(target) + "/.tolvar-fix-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return Failure{describe_os_error(errno)};
  int error = fill_temporary(fd, fixed, status.st_mode & 07777);
  // The first error is the one reported; a failed close counts only when filling succeeded.
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return std::nullopt;
  unlink(temporary.c_str());
  return Failure{describe_os_error(error)};
}

}  // namespace tolvar
