#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <string>

#include "version.h"

namespace tolvar {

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
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return EarlyExit{code == 0 ? 0 : 2};
  }
  if (config_option->count() > 0) cli.config = config;
  return cli;
}

}  // namespace tolvar
