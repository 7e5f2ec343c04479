// Reading one whole file with the operating system's own error numbers.
#pragma once

#include <cstdint>
#include <string>

namespace tolvar {

// Parsing costs about 30 bytes of memory per byte of source, and when memory
// runs out tree-sitter aborts the whole run; a larger analysed file is
// refused before any of it is read.
inline constexpr std::uint64_t MAX_SOURCE_SIZE = std::uint64_t{128} << 20;

enum class ReadFailure { None, OsError, TooLarge, NotRegularFile };

struct FileContent {
  std::string bytes;
  ReadFailure failure = ReadFailure::None;
  int os_error = 0;        // errno of an OsError
  std::uint64_t size = 0;  // size in bytes of a TooLarge file
};

// Reads the file to its end. Opening never blocks (a FIFO without a writer
// reads as empty). A regular file over `max_size` bytes is refused unread;
// a stream (pipe, device) stops as too large at its first byte over it, so
// the size reported for it is max_size + 1. Memory running out while reading
// is the OsError ENOMEM.
FileContent read_whole_file(const std::string& path, std::uint64_t max_size);

// The same for a regular file only, as a directory walk reads: the type is
// checked on the open handle (opened without blocking), so a pipe or device
// under a Python file's name is refused (NotRegularFile) and never waited on.
FileContent read_regular_file(const std::string& path, std::uint64_t max_size);

// "<system message> (os error N)".
std::string describe_os_error(int os_error);

// The description in the cannot-read line: describe_os_error, or
// "file too large to analyse (N bytes)". Empty when the read succeeded.
std::string describe_read_failure(const FileContent& content);

}  // namespace tolvar
