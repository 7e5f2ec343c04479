#include "lsp/framing.h"

#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <optional>

#include "source/text.h"

namespace tolvar::lsp {
namespace {

constexpr std::string_view HEADER_END = "\r\n\r\n";
constexpr std::size_t MAX_KEPT_BUFFER = std::size_t{1} << 20;

// The Content-Length of a header block (names compare without case).
std::optional<std::size_t> content_length(std::string_view headers) {
  std::optional<std::size_t> length;
  while (!headers.empty()) {
    const std::size_t end = headers.find("\r\n");
    const std::string_view line = headers.substr(0, end);
    headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (!equals_ignoring_ascii_case(trim(line.substr(0, colon)), "content-length")) continue;
    const std::string_view digits = trim(line.substr(colon + 1));
    std::size_t value = 0;
    const auto [rest, failure] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failure != std::errc() || rest != digits.data() + digits.size() || digits.empty()) {
      return std::nullopt;
    }
    length = value;
  }
  return length;
}

}  // namespace

bool MessageReader::fill() {
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got > 0) {
      std::size_t kept = static_cast<std::size_t>(got);
      const std::size_t passed = std::min(skip_, kept);  // a refused body goes unread
      skip_ -= passed;
      buffer_.append(chunk + passed, kept - passed);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

bool MessageReader::holds_message() const {
  const std::size_t end = buffer_.find(HEADER_END);
  if (end == std::string::npos) return buffer_.size() > MAX_HEADER_SIZE;
  const auto length = content_length(std::string_view(buffer_).substr(0, end));
  return !length || *length > MAX_BODY_SIZE || buffer_.size() - end - HEADER_END.size() >= *length;
}

bool MessageReader::ready() {
  if (ended_ || (skip_ == 0 && holds_message())) return true;
  pollfd input{fd_, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0;
}

ReadResult MessageReader::next(std::string& body, std::string& error) {
  while (skip_ > 0 || !holds_message()) {
    if (!fill()) {
      if (buffer_.empty() && skip_ == 0) return ReadResult::End;
      error = "the input ended inside a message";
      return ReadResult::Broken;
    }
  }
  const std::size_t end = buffer_.find(HEADER_END);
  if (end == std::string::npos) {
    error = "a header block longer than " + std::to_string(MAX_HEADER_SIZE) + " bytes";
    return ReadResult::Broken;
  }
  const std::size_t body_start = end + HEADER_END.size();
  const auto length = content_length(std::string_view(buffer_).substr(0, end));
  if (!length) {
    buffer_.erase(0, body_start);
    error = "a header block without a valid Content-Length";
    return ReadResult::Skipped;
  }
  if (*length > MAX_BODY_SIZE) {
    const std::size_t buffered = std::min(buffer_.size() - body_start, *length);
    skip_ = *length - buffered;
    buffer_.erase(0, body_start + buffered);
    error = "a message of " + std::to_string(*length) + " bytes is too large";
    return ReadResult::Skipped;
  }
  body.assign(buffer_, body_start, *length);
  buffer_.erase(0, body_start + *length);
  // A large message (a whole document) leaves no buffer of its size behind.
  if (buffer_.capacity() > MAX_KEPT_BUFFER && buffer_.size() <= MAX_KEPT_BUFFER) {
    buffer_.shrink_to_fit();
  }
  return ReadResult::Message;
}

bool write_message(int fd, std::string_view body) {
  // The header and the body go out together without copying the body,
  // which can be the size of a large document's diagnostics.
  const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  std::array<std::string_view, 2> parts = {header, body};
  std::size_t part = 0;
  while (part < parts.size()) {
    std::array<iovec, 2> pieces{};
    int count = 0;
    for (std::size_t i = part; i < parts.size(); ++i) {
      pieces[count++] = iovec{const_cast<char*>(parts[i].data()), parts[i].size()};
    }
    const ssize_t written = ::writev(fd, pieces.data(), count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    auto done = static_cast<std::size_t>(written);
    while (part < parts.size() && done >= parts[part].size()) done -= parts[part++].size();
    if (part < parts.size()) parts[part].remove_prefix(done);
  }
  return true;
}

}  // namespace tolvar::lsp
