// tolvar-fix's command line: options in, the FixCli record out.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line/early_exit.h"
#include "config/python_target.h"
#include "rules/emission.h"

namespace tolvar {

struct FixCli {
  std::vector<std::string> paths;
  bool unsafe = false;
  bool diff = false;
  bool strict = false;
  EnabledRules selected = every_rule();  // --select, or every rule
  std::optional<std::string> config;
  // --target-version: the oldest Python the code must run on, in place of
  // pyproject.toml's requires-python.
  std::optional<PythonVersion> target_version;
};

// Parses argv (program name first); help, version and usage errors are
// printed by the parser.
std::variant<FixCli, EarlyExit> parse_fix_command_line(int argc, const char* const* argv);

}  // namespace tolvar
