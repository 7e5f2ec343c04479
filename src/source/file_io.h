// Reading one whole file with the operating system's own error numbers.
#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// tree-sitter byte offsets are 32-bit, so a file of 4 GiB or more cannot be
// analysed; such a file is refused before any of it is read.
inline constexpr std::uint64_t MAX_READABLE_SIZE = 0xFFFF'FFFF;

enum class ReadFailure { None, OsError, TooLarge };

struct FileContent {
  std::string bytes;
  ReadFailure failure = ReadFailure::None;
  int os_error = 0;        // errno of an OsError
  std::uint64_t size = 0;  // size in bytes of a TooLarge file
};

// Reads the file to its end. Opening never blocks (a FIFO without a writer
// reads as empty); a file over MAX_READABLE_SIZE is refused unread.
FileContent read_whole_file(const std::string& path);

// The description in the cannot-read line: "<system message> (os error N)"
// or "file too large to analyse (N bytes)". Empty when the read succeeded.
std::string describe_read_failure(const FileContent& content);

}  // namespace tolvar
