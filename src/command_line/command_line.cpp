#include "command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "version.h"

namespace tolvar {
namespace {

constexpr std::array<std::string_view, 5> FLAG_NAMES = {"strict", "json", "include-header", "help",
                                                        "version"};
constexpr std::string_view CONFIG_NAME = "config";

bool is_flag_name(std::string_view name) {
  return std::find(FLAG_NAMES.begin(), FLAG_NAMES.end(), name) != FLAG_NAMES.end();
}

// The parser's arguments, in reverse order as it wants them. CLI11 takes an
// argument such as "---strict" for a path, "--json=" for "--json", and
// "--config=" as a missing value (or as a request for the next argument);
// those are settled here, with the parser's own error types so that they read
// like its other usage errors. After a lone "--" every argument is a path.
std::vector<std::string> parser_arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  bool paths_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (paths_only || !argument.starts_with("--")) {
      arguments.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      paths_only = true;
      arguments.emplace_back(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name =
        argument.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    if (name == CONFIG_NAME) {
      // The value is the next argument whatever it looks like, or the text
      // after "=", even an empty one.
      arguments.emplace_back("--config");
      if (equals != std::string_view::npos) {
        arguments.emplace_back(argument.substr(equals + 1));
      } else if (i + 1 < argc) {
        arguments.emplace_back(argv[++i]);
      }
      continue;
    }
    if (!is_flag_name(name)) throw CLI::ExtrasError({std::string(argument)});
    if (equals != std::string_view::npos) {
      throw CLI::ArgumentMismatch::FlagOverride(std::string(name));
    }
    arguments.emplace_back(argument);
  }
  std::reverse(arguments.begin(), arguments.end());
  return arguments;
}

}  // namespace

std::variant<Cli, EarlyExit> parse_command_line(int argc, const char* const* argv) {
  CLI::App app{"Opinionated Python static analysis", "tolvar"};
  app.set_version_flag("--version", "tolvar " + std::string(VERSION));

  Cli cli;
  cli.paths = {"."};
  app.add_option("PATHS", cli.paths,
                 "Files or directories to analyze (defaults to current directory)")
      ->type_name("")
      ->expected(1, -1);
  app.add_flag("--strict", cli.strict, "Enable every rule and treat warnings as errors")
      ->disable_flag_override();
  app.add_flag("--json", cli.json, "Emit machine-readable diagnostics")->disable_flag_override();
  app.add_flag("--include-header", cli.include_header,
               "Prepend guidance for reading and suppressing diagnostics")
      ->disable_flag_override();
  std::string config;
  CLI::Option* config_option =
      app.add_option("--config", config,
                     "Use this configuration file instead of discovering .tolvar.toml")
          ->type_name("CONFIG");

  try {
    app.parse(parser_arguments(argc, argv));
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return EarlyExit{code == 0 ? 0 : 2};
  }
  if (config_option->count() > 0) cli.config = config;
  return cli;
}

}  // namespace tolvar
