// Reading one whole file with the operating system's own error numbers.
#pragma once

#include <string>

namespace tolvar {

struct FileContent {
  std::string bytes;
  int os_error = 0;  // errno of the failure, 0 when the read succeeded
};

// Opens without blocking (a FIFO never stalls the run) and reads to the end.
FileContent read_whole_file(const std::string& path);

// The operating system's message for an error number, as strerror gives it.
std::string os_error_message(int os_error);

}  // namespace tolvar
