#include "report_tool/input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolvar::report_tool {

Input read_all(int fd) {
  Input input;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) input.error = std::strerror(errno);
    if (got <= 0) return input;
    input.text.append(buffer, static_cast<std::size_t>(got));
  }
}

Input read_input(const std::string& path) {
  if (path == "-") return read_all(STDIN_FILENO);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {{}, std::strerror(errno)};
  Input input = read_all(fd);
  ::close(fd);
  return input;
}

}  // namespace tolvar::report_tool
