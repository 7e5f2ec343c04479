// Reading the report text that tolvar-report converts.
#pragma once

#include <string>

namespace tolvar::report_tool {

struct Input {
  std::string text;
  std::string error;  // why it could not be read; empty when it was
};

// The whole of `path`, or of standard input when `path` is "-".
Input read_input(const std::string& path);

// Everything `fd` yields until its end, or the read error that stopped it.
Input read_all(int fd);

}  // namespace tolvar::report_tool
