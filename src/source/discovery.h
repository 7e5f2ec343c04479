// Finding and reading the Python files: the analysed files under the PATHS
// arguments and the extra files under the import roots.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "source/source_file.h"

namespace tolvar {

inline constexpr std::array<std::string_view, 11> SKIPPED_DIRECTORY_NAMES = {
    "env",   ".git",        "venv",        "dist",         ".tox",         ".venv",
    "build", "__pycache__", ".mypy_cache", "node_modules", ".pytest_cache"};

// Whether a directory of this name is left out of every walk.
bool is_skipped_directory(std::string_view name);

// The Python files found from one import root, in walk order: the root
// itself when it is a regular file, the Python files below it when it is a
// directory, nothing otherwise. Never fails, prints nothing.
std::vector<std::string> collect_python_files(const std::string& start);

enum class ReadFailures { Report, Ignore };

// Reads each path whole; unreadable or non-UTF-8 files are dropped, with the
// cannot-read line on standard error when failures are reported.
std::vector<SourceFile> read_source_files(const std::vector<std::string>& paths,
                                          ReadFailures failures);

// The analysed files: each path named on the command line is expanded like an
// import root, except that a named path that is neither a directory nor a
// regular file (a pipe, /dev/stdin) is read as a file, and a named path that
// cannot be found or opened gets the cannot-read line, in command-line order
// among the lines of the files that cannot be read.
std::vector<SourceFile> read_named_paths(const std::vector<std::string>& starts);

// The resolved import paths, then the pieces of PYTHONPATH split at ':'.
// `pythonpath` is the variable's value, or null when it is not set.
std::vector<std::string> import_roots(const std::vector<std::string>& resolved_import_paths,
                                      const char* pythonpath);

}  // namespace tolvar
