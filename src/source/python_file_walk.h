// The walk over the Python files below a directory, resumable: tolvar runs
// it to the end at once, the language server a few directories at a time
// between messages, and both find the same files in the same order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {

// Depth first, a directory before its contents, in the order the OS lists
// each directory. Directories with a skipped name are left out, symbolic
// links are neither entered nor collected, only regular files named *.py
// are found. A directory that cannot be listed is passed over in silence.
class PythonFileWalk {
 public:
  // The start is walked whatever its name (pruning a start is the caller's
  // choice); nothing is opened before the first call to `next`.
  explicit PythonFileWalk(std::string start) : start_(std::move(start)) {}

  // The next file, listing at most `max_listings` directories to reach it:
  // nothing once the walk is over or when the budget ran out first (then
  // the next call goes on from there).
  std::optional<std::string> next(std::size_t max_listings);

  bool finished() const { return started_ && levels_.empty(); }
  // Why the start itself could not be listed (an errno value), or 0.
  int start_error() const { return start_error_; }

 private:
  enum class EntryType { Directory, RegularFile };
  struct Entry {
    std::string name;
    EntryType type;
  };
  // A directory being walked: its wanted entries, listed whole when it was
  // entered (no descriptor is held per level), and the next one to visit.
  struct Level {
    std::string path;
    std::vector<Entry> entries;
    std::size_t next = 0;
  };
  // Lists the directory and makes it the deepest level; the errno value
  // when it could not be opened.
  int enter(std::string path);

  std::string start_;
  bool started_ = false;
  int start_error_ = 0;
  std::vector<Level> levels_;
};

}  // namespace tolvar
