// Reading the reports that tolvar-report converts: files, standard input,
// or the pipe of a tolvar it runs.
#pragma once

#include <optional>
#include <string>

#include "report_tool/finding.h"
#include "source/failure.h"

namespace tolvar::report_tool {

// Adds the findings of the report at `path` ("-": standard input) to
// `findings`, marked as `part`; or the one-line reason it cannot.
std::optional<Failure> read_report_file(const std::string& path, Findings& findings,
                                        std::uint32_t part);

// Adds the findings of the report that `fd` yields, called `name` in
// messages. Sets `empty` when the stream held no byte.
struct ReadFrom {
  int fd;
  std::string name;
  std::uint32_t part = 0;
  // Read to the end whatever happens, so that the writer (a tolvar that
  // tolvar-report runs) never blocks or fails on a closed pipe.
  bool drain = false;
};
std::optional<Failure> read_report_stream(const ReadFrom& from, Findings& findings, bool& empty);

}  // namespace tolvar::report_tool
