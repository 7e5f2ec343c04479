#include "source/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "source/path_access.h"

namespace tolvar {
namespace {

FileContent os_failure(int os_error) {
  FileContent content;
  content.failure = ReadFailure::OsError;
  content.os_error = os_error;
  return content;
}

FileContent too_large(std::uint64_t size) {
  FileContent content;
  content.failure = ReadFailure::TooLarge;
  content.size = size;
  return content;
}

// Non-regular files (a pipe given with --config, say) were opened without
// blocking; read them like any reader would, so a slow writer is waited for.
void restore_blocking_reads(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Reads at most max_size + 1 bytes: one byte over the limit is enough to
// refuse a file that grows while it is read, or an endless device.
FileContent read_to_end(int fd, std::uint64_t expected_size, std::uint64_t max_size) {
  FileContent content;
  content.bytes.reserve(static_cast<std::size_t>(expected_size));
  char buffer[1 << 16];
  for (;;) {
    const std::uint64_t room = max_size + 1 - content.bytes.size();
    const ssize_t got = ::read(fd, buffer, std::min<std::uint64_t>(sizeof buffer, room));
    if (got == 0) return content;
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    content.bytes.append(buffer, static_cast<std::size_t>(got));
    if (content.bytes.size() > max_size) return too_large(content.bytes.size());
  }
}

enum class Accept { AnyFile, RegularOnly };

FileContent read_open_file(int fd, std::uint64_t max_size, Accept accept) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return os_failure(errno);
  if (!S_ISREG(status.st_mode) && accept == Accept::RegularOnly) {
    FileContent refused;
    refused.failure = ReadFailure::NotRegularFile;
    return refused;
  }
  if (!S_ISREG(status.st_mode)) {
    restore_blocking_reads(fd);
    return read_to_end(fd, 0, max_size);
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_size) return too_large(size);
  return read_to_end(fd, size, max_size);
}

FileContent read_file(const std::string& path, std::uint64_t max_size, Accept accept) {
  // No file-system path holds a NUL byte; the C string would silently name
  // a different file.
  if (path.find('\0') != std::string::npos) return os_failure(EINVAL);
  const Descriptor file = open_path(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (!file.is_open()) return os_failure(errno);
  try {
    return read_open_file(file.get(), max_size, accept);
  } catch (const std::bad_alloc&) {
    return os_failure(ENOMEM);
  }
}

}  // namespace

FileContent read_whole_file(const std::string& path, std::uint64_t max_size) {
  return read_file(path, max_size, Accept::AnyFile);
}

FileContent read_regular_file(const std::string& path, std::uint64_t max_size) {
  return read_file(path, max_size, Accept::RegularOnly);
}

std::string describe_os_error(int os_error) {
  return std::string(std::strerror(os_error)) + " (os error " + std::to_string(os_error) + ")";
}

std::string describe_read_failure(const FileContent& content) {
  switch (content.failure) {
    case ReadFailure::OsError:
      return describe_os_error(content.os_error);
    case ReadFailure::TooLarge:
      return "file too large to analyse (" + std::to_string(content.size) + " bytes)";
    case ReadFailure::NotRegularFile:
      return "not a regular file";
    case ReadFailure::None:
      break;
  }
  return {};
}

}  // namespace tolvar
