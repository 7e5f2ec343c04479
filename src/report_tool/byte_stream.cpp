#include "report_tool/byte_stream.h"

#include <unistd.h>

#include <cerrno>

namespace tolvar::report_tool {

bool ByteStream::ended() {
  if (at_ < size_) return false;
  return !fill();
}

bool ByteStream::fill() {
  at_ = 0;
  size_ = 0;
  while (!finished_) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error_ = errno;
    if (got <= 0) {
      finished_ = true;
      break;
    }
    total_ += static_cast<std::uint64_t>(got);
    if (total_ > limit_) {
      too_large_ = true;
      finished_ = true;
      break;
    }
    size_ = static_cast<std::size_t>(got);
    return true;
  }
  return false;
}

void ByteStream::drain() {
  while (!finished_) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) finished_ = true;
  }
  at_ = size_ = 0;
}

}  // namespace tolvar::report_tool
