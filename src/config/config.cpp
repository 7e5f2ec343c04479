#include "config/config.h"

#include <sys/stat.h>
#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <new>

#include "config/toml_nesting.h"
#include "source/file_io.h"
#include "source/text.h"

namespace tolvar {
namespace {

constexpr const char* CONFIG_FILE_NAME = ".tolvar.toml";

// No real configuration comes near this; a larger file (or an endless device
// such as /dev/zero given with --config) is unreadable, so the defaults apply.
constexpr std::uint64_t MAX_CONFIG_SIZE = std::uint64_t{1} << 20;

bool is_regular_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::string> current_directory() {
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  if (error) return std::nullopt;
  return cwd.native();
}

// Each reader leaves `target` alone when the key is absent and fails on a
// value of the wrong type.
bool read_bool(const toml::table& table, std::string_view key, bool& target) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return true;
  const auto* value = node->as_boolean();
  if (value == nullptr) return false;
  target = value->get();
  return true;
}

bool read_string(const toml::table& table, std::string_view key, std::string& target) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return true;
  const auto* value = node->as_string();
  if (value == nullptr) return false;
  target = value->get();
  return true;
}

bool read_rules(const toml::table& table, std::map<std::string, bool, std::less<>>& target) {
  const toml::node* node = table.get("rules");
  if (node == nullptr) return true;
  const toml::table* rules = node->as_table();
  if (rules == nullptr) return false;
  for (const auto& [code, value] : *rules) {
    const auto* enabled = value.as_boolean();
    if (enabled == nullptr) return false;
    target[std::string(code.str())] = enabled->get();
  }
  return true;
}

bool read_string_list(const toml::table& table, std::string_view key,
                      std::vector<std::string>& target) {
  const toml::node* node = table.get(key);
  if (node == nullptr) return true;
  const toml::array* array = node->as_array();
  if (array == nullptr) return false;
  for (const toml::node& item : *array) {
    const auto* text = item.as_string();
    if (text == nullptr) return false;
    target.push_back(text->get());
  }
  return true;
}

std::vector<std::string> resolve_import_paths(const std::string& config_file,
                                              const std::vector<std::string>& entries) {
  const std::filesystem::path base = std::filesystem::path(config_file).parent_path();
  std::vector<std::string> resolved;
  resolved.reserve(entries.size());
  for (const std::string& entry : entries) resolved.push_back((base / entry).native());
  return resolved;
}

std::optional<Config> config_from(const toml::table& document) {
  Config config;
  const bool well_typed =
      read_bool(document, "warnings_as_errors", config.warnings_as_errors) &&
      read_rules(document, config.rules) &&
      read_string(document, "docstring_convention", config.docstring_convention) &&
      read_bool(document, "tol002_skip_private_definitions",
                config.tol002_skip_private_definitions) &&
      read_string_list(document, "import_paths", config.import_paths);
  if (!well_typed) return std::nullopt;
  return config;
}

LoadedConfig load_config_file(const std::optional<std::string>& config_path) {
  const std::optional<std::string> file =
      config_path ? config_path : nearest_file_upwards(CONFIG_FILE_NAME);
  if (!file) return {};
  const FileContent content = read_whole_file(*file, MAX_CONFIG_SIZE);
  if (content.failure != ReadFailure::None) return {};
  std::optional<Config> config = parse_config_text(content.bytes);
  if (!config) return {};
  LoadedConfig loaded;
  loaded.resolved_import_paths = resolve_import_paths(*file, config->import_paths);
  loaded.config = std::move(*config);
  return loaded;
}

}  // namespace

std::optional<std::string> nearest_file_upwards(std::string_view file_name) {
  const auto cwd = current_directory();
  if (!cwd) return std::nullopt;
  std::filesystem::path directory = *cwd;
  for (;;) {
    const std::filesystem::path candidate = directory / file_name;
    if (is_regular_file(candidate.native())) return candidate.native();
    if (!directory.has_relative_path()) return std::nullopt;
    directory = directory.parent_path();
  }
}

std::optional<Config> parse_config_text(std::string_view text) {
  if (!is_valid_utf8(text) || toml_nesting_depth(text) > MAX_TOML_NESTING) return std::nullopt;
  try {
    return config_from(toml::parse(text));
  } catch (const toml::parse_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // Memory running out while reading the configuration must not end the
    // run: it is one more reason for the defaults.
    return std::nullopt;
  }
}

LoadedConfig load_config(const std::optional<std::string>& config_path) {
  try {
    return load_config_file(config_path);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace tolvar
