#include "source/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvar {
namespace {

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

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

FileContent read_to_end(int fd, std::uint64_t expected_size) {
  FileContent content;
  content.bytes.reserve(static_cast<std::size_t>(expected_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return content;
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    content.bytes.append(buffer, static_cast<std::size_t>(got));
    // A file that grows while it is read, or an endless device, stops here.
    if (content.bytes.size() > MAX_READABLE_SIZE) return too_large(content.bytes.size());
  }
}

}  // namespace

FileContent read_whole_file(const std::string& path) {
  // No file-system path holds a NUL byte; the C string would silently name
  // a different file.
  if (path.find('\0') != std::string::npos) return os_failure(EINVAL);
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return os_failure(errno);
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return os_failure(errno);
  if (!S_ISREG(status.st_mode)) {
    restore_blocking_reads(file.fd);
    return read_to_end(file.fd, 0);
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > MAX_READABLE_SIZE) return too_large(size);
  return read_to_end(file.fd, size);
}

std::string describe_read_failure(const FileContent& content) {
  switch (content.failure) {
    case ReadFailure::OsError:
      return std::string(std::strerror(content.os_error)) + " (os error " +
             std::to_string(content.os_error) + ")";
    case ReadFailure::TooLarge:
      return "file too large to analyse (" + std::to_string(content.size) + " bytes)";
    case ReadFailure::None:
      break;
  }
  return {};
}

}  // namespace tolvar
