// Runs `tolvar --json` for tolvar-report; its report is read from a pipe.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tolvar::report_tool {

struct TolvarProcess {
  pid_t pid = -1;
  int report_fd = -1;  // the read end of tolvar's standard output
  std::string error;   // why tolvar could not be run; empty when it runs
};

// Starts the tolvar beside this program (else the one on PATH) with "--json"
// and `arguments`, in the current directory, with `environment` ("NAME=value"
// entries; this program's own when empty). Its standard input and standard
// error are this program's.
TolvarProcess start_tolvar(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});

// Closes the report's pipe and waits: tolvar's exit status, 128 + N when
// signal N ended it.
int finish_tolvar(TolvarProcess& process);

}  // namespace tolvar::report_tool
