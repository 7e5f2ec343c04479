#include <csignal>

#include "cli/run.h"

int main(int argc, char** argv) {
  // A reader that goes away (tolvar | head) must make the report's write fail
  // with EPIPE, which the run tells with status 2, instead of killing the
  // process in silence.
  std::signal(SIGPIPE, SIG_IGN);
  return tolvar::run(argc, argv);
}
