// What a run is analysed with, read the same way by every program: the
// configuration (the --config file, else the one found from the current
// directory), the enabled rules (every rule under --strict), and the import
// roots (import_paths, then PYTHONPATH).
#pragma once

#include <optional>
#include <string>

#include "analysis/project.h"
#include "rules/diagnostic.h"

namespace tolvar {

struct RunSettings {
  ProjectSettings project;
  WarningsFail warnings = WarningsFail::No;  // Yes under --strict or warnings_as_errors
};

RunSettings run_settings(const std::optional<std::string>& config_path, bool strict);

}  // namespace tolvar
