// A report's bytes read from a file descriptor as the parser asks for them,
// through one fixed buffer, up to a bound.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tolvar::report_tool {

// The largest report read: far above any real one (a million findings take
// some 400 MB), and below what would exhaust a machine.
inline constexpr std::uint64_t MAX_REPORT_SIZE = std::uint64_t{4} << 30;

class ByteStream {
 public:
  explicit ByteStream(int fd, std::uint64_t limit = MAX_REPORT_SIZE) : fd_(fd), limit_(limit) {}
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // An input iterator over the bytes; the end is where reading stopped.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Iterator() = default;
    explicit Iterator(ByteStream* stream) : stream_(stream) {}
    const char& operator*() const { return stream_->buffer_[stream_->at_]; }
    Iterator& operator++() {
      ++stream_->at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return ended() == other.ended(); }

   private:
    bool ended() const { return stream_ == nullptr || stream_->ended(); }
    ByteStream* stream_ = nullptr;
  };

  Iterator begin() { return Iterator(this); }
  static Iterator end() { return Iterator(); }
  // Everything up to the end, dropped: a reader that stops early must not
  // leave a writer blocked on a full pipe.
  void drain();

  int error() const { return error_; }  // errno of the read that failed; 0 when none did
  bool too_large() const { return too_large_; }

 private:
  bool ended();  // true when no byte is left, reading more when the buffer is spent
  bool fill();

  int fd_;
  std::uint64_t limit_;
  std::uint64_t total_ = 0;
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  bool finished_ = false;
  int error_ = 0;
  bool too_large_ = false;
  std::array<char, std::size_t{1} << 16> buffer_{};
};

}  // namespace tolvar::report_tool
