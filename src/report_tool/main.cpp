#include <csignal>

#include "report_tool/run.h"

int main(int argc, char** argv) {
  // A reader that goes away (tolvar-report | head) must make the write fail
  // with EPIPE, which is told with status 2, instead of killing the process
  // in silence.
  std::signal(SIGPIPE, SIG_IGN);
  return tolvar::report_tool::run(argc, argv);
}
