// Where report bytes go: a file descriptor through one fixed buffer, or a
// string. Reports are written as they are produced, never held whole.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace tolvar {

class Output {
 public:
  // Writes to `fd`. After the first failed write every further byte is
  // dropped; flush() tells, and error() keeps the reason.
  explicit Output(int fd) : fd_(fd) {}
  // Appends to `text` instead.
  explicit Output(std::string& text) : text_(&text) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Inline: a report makes a few dozen appends per finding.
  void append(std::string_view bytes) {
    if (text_ == nullptr && bytes.size() <= buffer_.size() - used_) {
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    append_slowly(bytes);
  }
  void append(char byte) { append(std::string_view(&byte, 1)); }
  // Writes out what the buffer holds; false when any write failed.
  bool flush();
  // The errno of the failed write; 0 while none failed. Kept here because
  // whatever runs between the failure and the flush may change errno.
  int error() const { return error_; }

 private:
  void append_slowly(std::string_view bytes);
  bool write_all(std::string_view bytes);

  int fd_ = -1;
  std::string* text_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
  std::size_t used_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

}  // namespace tolvar
