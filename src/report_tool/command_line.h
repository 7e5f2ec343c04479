// tolvar-report's command line.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "command_line/early_exit.h"

namespace tolvar::report_tool {

enum class Format { Sarif, Github, Gitlab, Junit, Grouped, Statistics, Json, Text };
enum class ColorWhen { Auto, Always, Never };

struct Options {
  Format format = Format::Grouped;
  std::string output;  // empty: standard output
  // The reports to convert, merged into one; "-" is standard input.
  std::vector<std::string> reports{"-"};
  std::string docs_url;
  ColorWhen color = ColorWhen::Auto;
  // After "--": run `tolvar --json` with these arguments instead of reading a report.
  bool run_tolvar = false;
  // How many tolvar runs share the files side by side; 0: one per core.
  std::size_t jobs = 0;
  std::vector<std::string> tolvar_arguments;
};

std::variant<Options, EarlyExit> parse_command_line(int argc, const char* const* argv);

}  // namespace tolvar::report_tool
