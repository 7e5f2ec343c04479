#include <csignal>

#include "fix_tool/run.h"

int main(int argc, char** argv) {
  // A reader that goes away must make the report's write fail, not kill the
  // process half-way through writing files.
  std::signal(SIGPIPE, SIG_IGN);
  return tolvar::run_fix(argc, argv);
}
