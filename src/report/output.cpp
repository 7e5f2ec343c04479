#include "report/output.h"

#include <unistd.h>

#include <cerrno>

namespace tolvar {

void Output::append_slowly(std::string_view bytes) {
  if (text_ != nullptr) {
    text_->append(bytes);
    return;
  }
  if (failed_) return;
  if (bytes.size() > buffer_.size() - used_) {
    if (!flush()) return;
    if (bytes.size() >= buffer_.size()) {
      failed_ = !write_all(bytes);
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool Output::flush() {
  if (!failed_ && used_ > 0) failed_ = !write_all(std::string_view(buffer_.data(), used_));
  used_ = 0;
  return !failed_;
}

bool Output::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tolvar
