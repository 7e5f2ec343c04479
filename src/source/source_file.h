#pragma once

#include <string>

namespace tolvar {

// One Python file in memory. The path is the operating-system byte string
// exactly as discovery built it; the text is the whole file, valid UTF-8.
struct SourceFile {
  std::string path;
  std::string text;
};

}  // namespace tolvar
