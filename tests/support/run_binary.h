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
  // Standard input comes from this file (default /dev/null).
  std::string stdin_path;
  // Extra "NAME=value" entries for the child's environment; "NAME" alone
  // removes NAME.
  std::vector<std::string> environment;
};

RunResult run_tolvar(const std::vector<std::string>& args, const RunOptions& options = {});
// Runs any program, given by its path.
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
