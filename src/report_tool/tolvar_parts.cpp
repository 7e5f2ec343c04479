#include "report_tool/tolvar_parts.h"

#include <sched.h>

#include <cstdlib>
#include <cstring>

#include "command_line/command_line.h"
#include "report_tool/split_files.h"

extern char** environ;

namespace tolvar::report_tool {
namespace {

// Far below the kernel's bound on one environment string (128 KiB).
constexpr std::size_t MAX_PYTHONPATH = std::size_t{64} << 10;

std::size_t cores() {
  cpu_set_t usable;
  if (::sched_getaffinity(0, sizeof usable, &usable) != 0) return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&usable), 1));
}

// The user's PYTHONPATH stays first, so their roots are read as before.
std::string pythonpath_with(const std::vector<std::string>& roots) {
  std::string value;
  if (const char* own = std::getenv("PYTHONPATH")) value = std::string(own) + ":";
  for (std::size_t i = 0; i < roots.size(); ++i) value += (i == 0 ? "" : ":") + roots[i];
  return value;
}

std::vector<std::string> environment_with(const std::string& pythonpath) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "PYTHONPATH=", 11) != 0) entries.emplace_back(*entry);
  }
  entries.push_back("PYTHONPATH=" + pythonpath);
  return entries;
}

// The options of the command line, then its paths after "--".
std::vector<std::string> part_arguments(const Cli& cli, const std::vector<std::string>& paths) {
  std::vector<std::string> arguments;
  if (cli.strict) arguments.emplace_back("--strict");
  if (cli.config) arguments.insert(arguments.end(), {"--config", *cli.config});
  arguments.emplace_back("--");
  arguments.insert(arguments.end(), paths.begin(), paths.end());
  return arguments;
}

std::variant<Cli, int> parse_tolvar_arguments(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"tolvar", "--json"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  auto parsed = parse_command_line(static_cast<int>(argv.size()), argv.data());
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return early->status;
  return std::get<Cli>(std::move(parsed));
}

}  // namespace

std::variant<std::vector<TolvarCall>, int> plan_tolvar_runs(
    const std::vector<std::string>& arguments, std::size_t jobs) {
  const std::vector<TolvarCall> one_run{{arguments, {}}};
  if (jobs == 0) jobs = cores();
  if (jobs == 1) return one_run;
  auto parsed = parse_tolvar_arguments(arguments);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const Cli& cli = std::get<Cli>(parsed);
  const std::optional<Split> split = split_files(cli.paths, jobs);
  if (!split || split->parts.size() < 2) return one_run;
  const std::string pythonpath = pythonpath_with(split->roots);
  if (pythonpath.size() > MAX_PYTHONPATH) return one_run;
  std::vector<TolvarCall> calls;
  for (const std::vector<std::string>& part : split->parts)
    calls.push_back({part_arguments(cli, part), environment_with(pythonpath)});
  return calls;
}

}  // namespace tolvar::report_tool
