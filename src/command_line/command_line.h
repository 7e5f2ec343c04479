// tolvar's command line: options in, the Cli record out. It lies below the
// programs because tolvar-report reads a tolvar command line too, to split
// that run into parts (--jobs).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/early_exit.h"

namespace tolvar {

// Paths are operating-system byte strings, taken verbatim.
struct Cli {
  std::vector<std::string> paths;
  bool strict = false;
  bool json = false;
  bool include_header = false;
  std::optional<std::string> config;
};

// Parses argv (program name first). Help, version and usage errors are
// printed by the parser; the caller only ends the process with the status.
std::variant<Cli, EarlyExit> parse_command_line(int argc, const char* const* argv);

}  // namespace tolvar
