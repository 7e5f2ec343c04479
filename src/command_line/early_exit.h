// The end of a program at its command line: help or version (0), or a
// usage error (2), already printed by the parser.
#pragma once

namespace tolvar {

struct EarlyExit {
  int status;
};

}  // namespace tolvar
