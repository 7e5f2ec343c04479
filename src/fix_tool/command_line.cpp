/*
 * Turns argv into a FixCli record, or into the exit status to end with. The option checks run
 * inside the parser, so the conversions after it work on values already accepted. An option that
 * was not given leaves the record's default in place.
 */
#include "fix_tool/command_line.h"

#include <CLI/CLI.hpp>

#include "version.h"

namespace tolvar {
namespace {

// Empty pieces are kept, so "TOL-005," gives "TOL-005" and "", and the check then refuses the
// empty code unless a rule bears it. For "TOL-005,TOL-006" the comma is at 7 and the next start is
// 8; for the last piece the length is huge and substr cuts it at the end of the text.
std::vector<std::string_view> split_codes(std::string_view text) {
  std::vector<std::string_view> codes;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    codes.push_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) return codes;
    start = comma + 1;
  }
}

const RuleInfo* rule_named(std::string_view code) {
  for (const RuleInfo& info : RULE_TABLE) {
    if (info.code == code) return &info;
  }
  return nullptr;
}

// The parser's check of --select: every code a rule's.
std::string unknown_codes(const std::string& text) {
  // CLI11 reads an empty result as accepted and other text as the error message, so the first
  // unknown code is the one named.
  for (const std::string_view code : split_codes(text)) {
    if (!rule_named(code)) return "unknown rule code: " + std::string(code);
  }
  return {};
}

EnabledRules rules_named(std::string_view text) {
  EnabledRules selected{};
  for (const std::string_view code : split_codes(text)) {
    // The pointer is not tested: this may run only on text that unknown_codes has accepted. A code
    // named twice sets the same flag again.
    selected[static_cast<std::size_t>(rule_named(code)->rule)] = true;
  }
  return selected;
}

}  // namespace

std::variant<FixCli, EarlyExit> parse_fix_command_line(int argc, const char* const* argv) {
  CLI::App app{"Apply the mechanical fixes of tolvar's findings", "tolvar-fix"};
  app.set_version_flag("--version", "tolvar-fix " + std::string(VERSION));
  FixCli cli;
  cli.paths = {"."};
  app.add_option("PATHS", cli.paths, "Files or directories to fix (defaults to current directory)")
      ->type_name("")
      ->expected(1, -1);
  // Without the override a flag is either present or absent; --unsafe=false is a usage error.
  app.add_flag("--unsafe", cli.unsafe, "Apply the fixes that change behaviour too")
      ->disable_flag_override();
  app.add_flag("--diff", cli.diff, "Write nothing; print the fixes as a unified diff")
      ->disable_flag_override();
  app.add_flag("--strict", cli.strict, "Enable every rule and treat warnings as errors")
      ->disable_flag_override();
  std::string select;
  CLI::Option* select_option =
      app.add_option("--select", select, "Fix only the findings of these rules (TOL-005,TOL-006)")
          ->type_name("CODES")
          ->check(CLI::Validator(unknown_codes, ""));
  std::string config;
  CLI::Option* config_option =
      app.add_option("--config", config,
                     "Use this configuration file instead of discovering .tolvar.toml")
          ->type_name("CONFIG");
  std::string target;
  CLI::Option* target_option =
      app.add_option("--target-version", target,
                     "The oldest Python the code must run on (3.9), in place of "
                     "pyproject.toml's requires-python")
          ->type_name("X.Y")
          ->check(CLI::Validator(
              [](const std::string& text) {
                return parse_python_version(text) ? std::string()
                                                  : "not a Python version X.Y: " + text;
              },
              ""));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // exit prints the help, version or error text and gives 0 for the first two; the parser's
    // various error codes all become 2.
    const int code = app.exit(error);
    return EarlyExit{code == 0 ? 0 : 2};
  }
  // The count tells an absent option from a given one. Converting the empty default would look up
  // an empty code and lose the selection of every rule.
  if (select_option->count() > 0) cli.selected = rules_named(select);
  if (config_option->count() > 0) cli.config = config;
  if (target_option->count() > 0) cli.target_version = parse_python_version(target);
  return cli;
}

}  // namespace tolvar
