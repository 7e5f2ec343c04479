#include "analysis/run_settings.h"

#include <cstdlib>

#include "config/config.h"
#include "source/discovery.h"

namespace tolvar {

RunSettings run_settings(const std::optional<std::string>& config_path, bool strict) {
  LoadedConfig loaded = load_config(config_path);
  const EnabledRules enabled = strict ? every_rule() : rules_enabled_by(loaded.config);
  const bool warnings_fail = strict || loaded.config.warnings_as_errors;
  std::vector<std::string> roots =
      import_roots(loaded.resolved_import_paths, std::getenv("PYTHONPATH"));
  return {{std::move(loaded.config), enabled, std::move(roots)},
          warnings_fail ? WarningsFail::Yes : WarningsFail::No};
}

}  // namespace tolvar
