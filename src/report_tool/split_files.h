// The analysed files of a tolvar command line, split into parts of about
// equal size for tolvar runs side by side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvar::report_tool {

struct Split {
  std::vector<std::vector<std::string>> parts;  // the paths each part names, none empty
  // The named paths, which give each part every analysed file as an import
  // root: a named directory's walk is the walk tolvar analyses.
  std::vector<std::string> roots;
};

// Finds the files that `tolvar PATHS` analyses and splits them into at most
// `jobs` parts, largest files first into the smallest part. A file named
// twice is analysed twice by one run, so its copies stay in one part.
// Nothing when the run cannot be split exactly: a named path that is
// neither a directory nor a regular file (read once, as a stream), or
// that holds a ':' and so cannot stand in PYTHONPATH.
std::optional<Split> split_files(const std::vector<std::string>& paths, std::size_t jobs);

}  // namespace tolvar::report_tool
