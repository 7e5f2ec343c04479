#include "support/python_stdlib.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace tolvar::testing {

std::string command_output(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> stdlib_paths() {
  const auto lines = lines_of(command_output(
      "python3 -c \"import sysconfig; print(sysconfig.get_paths()['stdlib'])\" 2>/dev/null"));
  std::vector<std::string> paths;
  if (lines.empty()) return paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(lines.front(), error)) {
    if (entry.path().filename() != "site-packages") paths.push_back(entry.path().string());
  }
  return paths;
}

}  // namespace tolvar::testing
