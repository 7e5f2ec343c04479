// Runs the real tolvar binary and captures what it prints.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvar::testing {

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
};

struct RunOptions {
  std::string cwd;  // empty: the test's working directory
  // PYTHONPATH for the child; nothing means unset.
  std::optional<std::string> pythonpath;
  // When set, standard output goes to this file and RunResult::out stays empty.
  std::string stdout_path;
  // When set, standard input is a pipe holding this text (less than the 64
  // KiB a pipe buffers), its writer already gone; otherwise the file
  // stdin_path, or /dev/null.
  std::optional<std::string> stdin_text;
  std::string stdin_path;
  // Extra "NAME=value" entries for the child's environment; "NAME" alone
  // removes NAME.
  std::vector<std::string> environment;
  // Standard output is a pipe whose reader has gone; RunResult::out stays empty.
  bool stdout_reader_gone = false;
  // Arguments of the shell's ulimit applied to the child, such as "-n 64".
  std::vector<std::string> ulimits;
};

RunResult run_tolvar(const std::vector<std::string>& args, const RunOptions& options = {});
// Runs any program, given by its path or found on PATH.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// A fresh temporary directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `content` to the relative path, creating parent directories.
  std::string write(const std::string& relative, const std::string& content) const;
  std::string mkdir(const std::string& relative) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);

}  // namespace tolvar::testing
