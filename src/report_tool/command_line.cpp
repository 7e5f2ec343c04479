#include "report_tool/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "version.h"

namespace tolvar::report_tool {
namespace {

const std::map<std::string, Format> FORMATS = {
    {"sarif", Format::Sarif}, {"github", Format::Github},   {"gitlab", Format::Gitlab},
    {"junit", Format::Junit}, {"grouped", Format::Grouped}, {"statistics", Format::Statistics},
    {"json", Format::Json},   {"text", Format::Text},
};
const std::map<std::string, ColorWhen> COLOR_CHOICES = {
    {"auto", ColorWhen::Auto}, {"always", ColorWhen::Always}, {"never", ColorWhen::Never}};

template <typename Value>
std::vector<std::string> names_of(const std::map<std::string, Value>& choices) {
  std::vector<std::string> names;
  names.reserve(choices.size());
  for (const auto& [name, value] : choices) names.push_back(name);
  return names;
}

// The choices are read as names and looked up after parsing, so the help
// lists the names alone and no number stands in for one.
struct Choices {
  std::string format;
  std::string color = "auto";
};

void add_options(CLI::App& app, Options& options, Choices& choices) {
  app.add_option("--format", choices.format, "The form to write")
      ->required()
      ->type_name("FORMAT")
      ->check(CLI::IsMember(names_of(FORMATS)));
  app.add_option("--output", options.output, "Write to this file instead of standard output")
      ->type_name("FILE");
  app.add_option("--docs-url", options.docs_url,
                 "Base URL of the rule reference, for SARIF rules' help links")
      ->type_name("URL");
  app.add_option("--color", choices.color,
                 "Colour the grouped form: auto (on a terminal, unless NO_COLOR is set), "
                 "always or never")
      ->type_name("WHEN")
      ->check(CLI::IsMember(names_of(COLOR_CHOICES)));
  app.add_option("--jobs", options.jobs,
                 "After --: split the analysed files among this many tolvar runs side by side "
                 "(default: one per core; 1 runs tolvar once)")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1024}));
  app.add_option("REPORT", options.reports,
                 "Reports written by `tolvar --json`, merged into one; standard input when "
                 "absent or -")
      ->type_name("");
}

}  // namespace

std::variant<Options, EarlyExit> parse_command_line(int argc, const char* const* argv) {
  // Everything after the first "--" belongs to tolvar, so it is kept from
  // the parser, which would take it as more positional arguments.
  const char* const* end = std::find_if(argv + std::min(argc, 1), argv + argc, [](const char* arg) {
    return std::string_view(arg) == "--";
  });
  Options options;
  CLI::App app{
      "Converts a tolvar JSON report into SARIF, GitHub annotations, GitLab code quality, JUnit "
      "XML, a grouped listing or statistics.\n"
      "  tolvar-report --format FORMAT [REPORT...]\n"
      "  tolvar-report --format FORMAT [--jobs N] -- [TOLVAR ARGUMENTS...]",
      "tolvar-report"};
  app.set_version_flag("--version", "tolvar-report " + std::string(VERSION));
  Choices choices;
  add_options(app, options, choices);
  CLI::Option* report = app.get_option("REPORT");
  try {
    app.parse(static_cast<int>(end - argv), argv);
    if (end != argv + argc && report->count() > 0)
      throw CLI::ValidationError("REPORT",
                                 "give a report or tolvar's arguments after --, not both");
    if (std::count(options.reports.begin(), options.reports.end(), "-") > 1)
      throw CLI::ValidationError("REPORT", "standard input (-) can be read only once");
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return EarlyExit{code == 0 ? 0 : 2};
  }
  options.format = FORMATS.at(choices.format);
  options.color = COLOR_CHOICES.at(choices.color);
  options.run_tolvar = end != argv + argc;
  if (options.run_tolvar) options.tolvar_arguments.assign(end + 1, argv + argc);
  return options;
}

}  // namespace tolvar::report_tool
