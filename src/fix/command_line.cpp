/*
 * Turns the arguments of tolvar-fix into a FixCli, or into an early exit with a status when
 * parsing stops. Flags and paths bind straight to the FixCli's fields; the rule codes and the
 * configuration path land in locals first and are copied over after the parse, only when their
 * options were given.
 */
#include "fix/command_line.h"

#include <CLI/CLI.hpp>

#include "version.h"

namespace tolvar {
namespace {

std::vector<std::string> rule_codes() {
  std::vector<std::string> codes;
  for (const RuleInfo& info : RULE_TABLE) codes.emplace_back(info.code);
  return codes;
}

// Goes through the table, so the order and repeats of the codes do not matter. A code outside the
// table would be passed over silently; the IsMember check on --select turns those away first.
EnabledRules rules_named(const std::vector<std::string>& codes) {
  EnabledRules selected{};
  for (const RuleInfo& info : RULE_TABLE) {
    selected[static_cast<std::size_t>(info.rule)] =
        std::find(codes.begin(), codes.end(), info.code) != codes.end();
  }
  return selected;
}

}  // namespace

std::variant<FixCli, FixEarlyExit> parse_fix_command_line(int argc, const char* const* argv) {
  CLI::App app{"Apply the mechanical fixes of tolvar's findings", "tolvar-fix"};
  app.set_version_flag("--version", "tolvar-fix " + std::string(VERSION));
  FixCli cli;
  // Stands only when no path is given; paths from the command line replace it.
  cli.paths = {"."};
  app.add_option("PATHS", cli.paths, "Files or directories to fix (defaults to current directory)")
      ->type_name("")
      ->expected(1, -1);
  app.add_flag("--unsafe", cli.unsafe, "Apply the fixes that change behaviour too")
      ->disable_flag_override();
  app.add_flag("--diff", cli.diff, "Write nothing; print the fixes as a unified diff")
      ->disable_flag_override();
  app.add_flag("--strict", cli.strict, "Enable every rule and treat warnings as errors")
      ->disable_flag_override();
  std::vector<std::string> select;
  app.add_option("--select", select, "Fix only the findings of these rules (TOL-005,TOL-006)")
      ->type_name("CODES")
      ->delimiter(',')
      ->check(CLI::IsMember(rule_codes()));
  std::string config;
  CLI::Option* config_option =
      app.add_option("--config", config,
                     "Use this configuration file instead of discovering .tolvar.toml")
          ->type_name("CONFIG");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too, and exit prints their text and returns 0. Any
    // other parse error ends as 2, whatever code CLI11 gave it.
    const int code = app.exit(error);
    return FixEarlyExit{code == 0 ? 0 : 2};
  }
  if (!select.empty()) cli.selected = rules_named(select);
  if (config_option->count() > 0) cli.config = config;
  return cli;
}

}  // namespace tolvar
