// The optional .tolvar.toml: discovery, reading, defaults and import paths.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/python_target.h"

namespace tolvar {

struct Config {
  bool warnings_as_errors = false;
  std::map<std::string, bool, std::less<>> rules;
  std::string docstring_convention = "mkdocs";
  bool tol002_skip_private_definitions = true;
  std::vector<std::string> import_paths;
  // Not a .tolvar.toml key: the oldest Python the code must run on, which
  // tolvar-fix and tolvar-lsp set (config/python_target.h); the fixes read it.
  std::optional<PythonVersion> python_target;

  friend bool operator==(const Config&, const Config&) = default;
};

struct LoadedConfig {
  Config config;
  // import_paths joined onto the configuration file's directory.
  std::vector<std::string> resolved_import_paths;
};

// Finds and reads the configuration; every problem silently gives defaults.
// `config_path` is the --config value, when given.
LoadedConfig load_config(const std::optional<std::string>& config_path);

// The nearest file of this name from the working directory upwards, as
// .tolvar.toml is found.
std::optional<std::string> nearest_file_upwards(std::string_view file_name);

// Reads one configuration document; nothing when it is rejected.
std::optional<Config> parse_config_text(std::string_view text);

}  // namespace tolvar
