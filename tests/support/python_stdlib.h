// This machine's Python standard library, for tests over a real code base.
#pragma once

#include <string>
#include <vector>

namespace tolvar::testing {

// What a shell command prints on standard output.
std::string command_output(const std::string& command);

std::vector<std::string> lines_of(const std::string& text);

// The standard library's top-level entries, site-packages left out; empty
// when python3 cannot say where the library is.
std::vector<std::string> stdlib_paths();

}  // namespace tolvar::testing
