// The walk over the workspace's Python files, a step at a time: the server
// scans them between messages, so the walk must stop after any directory.
// It finds the files that tolvar's own walk from the root finds (the same
// directories left out, the same file systems entered).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvar::lsp {

class FileWalk {
 public:
  explicit FileWalk(std::string start) : start_(std::move(start)) {}

  // Lists one directory or passes one file: false once the walk is over;
  // otherwise `file` is the next Python file, or empty after a listing.
  bool step(std::string& file);

 private:
  struct Level {
    std::string path;
    std::vector<std::string> directories;  // still to enter, last first
    std::vector<std::string> files;        // still to pass, last first
  };
  void enter(std::string path);

  std::string start_;
  bool started_ = false;
  std::vector<Level> levels_;
};

}  // namespace tolvar::lsp
