// The workspace as the command line sees it when run in the root folder: the
// configuration found from there, the rules it enables, the import roots,
// and the class and import records of every Python file found from ".",
// with an open document's records standing in for its file on disk. The
// files on disk are found and scanned once, a short slice of time at a time
// between messages; a long parse stops when its slice is up and goes on in
// the next one.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/project.h"
#include "config/python_target.h"
#include "source/python_file_walk.h"
#include "source/syntax_tree.h"

namespace tolvar::lsp {

class Workspace {
 public:
  // Loads the configuration; the process's working directory is the root.
  // Without `scan_files` no file on disk is read (there is no root folder).
  // `target_version` is the client's, in place of pyproject.toml's.
  Workspace(std::string root, bool scan_files,
            std::optional<PythonVersion> target_version = std::nullopt);

  const std::string& root() const { return root_; }
  // The records of the files found and of the open documents.
  Project& project() { return project_; }

  // The path tolvar's reports give the file: "./" and the path below the
  // root, or the absolute path of a file elsewhere.
  std::string report_path(const std::string& absolute_path) const;
  // Whether a run in the root analyses the file at a report path: tolvar
  // leaves out files below directories such as venv and build.
  bool is_skipped(const std::string& report_path) const;

  // Reads the configuration again (after .tolvar.toml changed).
  void reload_config();

  // Scans on for about `slice`; false once every file has been scanned.
  bool scan_for(std::chrono::microseconds slice);
  bool scanned() const { return scanned_; }

  // The records of a file on disk, read again after it changed there (or
  // its document was closed). True when they changed.
  bool reread_records(const std::string& path);

 private:
  std::string root_;
  std::optional<PythonVersion> target_version_;
  Project project_;
  // A file's parse that ran out of its slice, to go on with.
  struct ParseUnderWay {
    std::string path;
    std::string text;
    std::unique_ptr<TSParser, ParserDeleter> parser;
  };
  // One step of the scan within the time left; false once it is over.
  bool scan_step(std::chrono::microseconds left);
  void start_parse(std::string path, std::chrono::microseconds left);
  void go_on_parsing(std::chrono::microseconds left);

  // tolvar's own walk from its default start: "." has no name of its own,
  // so it is never pruned and the walk is the whole of its expansion.
  PythonFileWalk walk_{"."};
  std::optional<ParseUnderWay> parsing_;
  bool scanned_ = false;
};

}  // namespace tolvar::lsp
