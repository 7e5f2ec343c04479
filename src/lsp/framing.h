// The base protocol's framing: header lines ending in "\r\n", a blank line,
// then Content-Length bytes of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvar::lsp {

// No header block of a real client comes near this; no document near that.
inline constexpr std::size_t MAX_HEADER_SIZE = 64 * 1024;
inline constexpr std::size_t MAX_BODY_SIZE = std::size_t{1} << 30;

enum class ReadResult {
  Message,  // `body` holds the next message
  Skipped,  // a bad header block or too large a body was passed over; `error` says why
  End,      // the input ended
  Broken,   // the input cannot be followed any further; `error` says why
};

class MessageReader {
 public:
  explicit MessageReader(int fd) : fd_(fd) {}

  // Reads the next message, waiting for input as needed.
  ReadResult next(std::string& body, std::string& error);
  // Whether next() would return without waiting.
  bool ready();

 private:
  // Reads more input into the buffer; false at its end or on an error.
  bool fill();
  // Whether the buffer holds a whole message (or a header block to reject).
  bool holds_message() const;

  int fd_;
  std::string buffer_;
  std::size_t skip_ = 0;  // bytes of a refused body still to pass over
  bool ended_ = false;
};

// Writes one framed message; false when the output is gone.
bool write_message(int fd, std::string_view body);

}  // namespace tolvar::lsp
