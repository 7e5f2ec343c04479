/*
 * Runs the tool from arguments to exit status: options and configuration are settled, the named
 * files are read and fixed, and the outcomes are told in file order. Diffs and the final report go
 * to standard output, while per-file messages and the summary go to standard error.
 */
#include "fix_tool/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analysis/project.h"
#include "analysis/run_settings.h"
#include "config/python_target.h"
#include "fix_tool/command_line.h"
#include "fix_tool/fix_lines.h"
#include "fix_tool/project_fixes.h"
#include "fixes/fix_engine.h"
#include "report/exit_status.h"
#include "report/report.h"
#include "rules/diagnostic.h"
#include "source/discovery.h"

namespace tolvar {
namespace {

struct Outcome {
  FixTotals totals;
  std::vector<Diagnostic> remaining;
};

// Prints the diffs and the lines of each file in order, and gathers the rest.
Outcome tell(std::vector<FileOutcome>& outcomes) {
  Outcome all;
  for (FileOutcome& outcome : outcomes) {
    std::fputs(outcome.diff.c_str(), stdout);
    std::fputs(outcome.messages.c_str(), stderr);
    all.totals.fixed += outcome.fixed;
    // Only files with applied fixes count; under --diff that means fixes shown, not written.
    all.totals.files += outcome.fixed > 0 ? 1 : 0;
    all.totals.remaining += outcome.remaining.size();
    all.totals.unsafe_offered += outcome.unsafe_offered;
    all.remaining.insert(all.remaining.end(), std::make_move_iterator(outcome.remaining.begin()),
                         std::make_move_iterator(outcome.remaining.end()));
  }
  return all;
}

}  // namespace

int run_fix(int argc, const char* const* argv) {
  const auto parsed = parse_fix_command_line(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return early->status;
  const FixCli& cli = std::get<FixCli>(parsed);

  RunSettings settings = run_settings(cli.config, cli.strict);
  // Must be set before the project is built from these settings. The option wins over discovery.
  settings.project.config.python_target =
      cli.target_version ? cli.target_version : discover_python_target();
  const std::vector<SourceFile> analysed = read_named_paths(cli.paths);
  Project project(std::move(settings.project));

  ProjectFixes fixes = fix_project(analysed, project, {cli.unsafe, cli.selected}, cli.diff);
  Outcome outcome = tell(fixes.files);
  // The per-file counts include hoists that turned out, once every file's imports were known, to
  // risk breaking an import.
  outcome.totals.unsafe_offered -= fixes.withheld_from_count;
  std::fputs(summary_line(outcome.totals).c_str(), stderr);
  // In diff mode the report is skipped, so standard output holds just the diff; the status is 1
  // when there was something to fix, whatever findings remain.
  if (cli.diff) return outcome.totals.files > 0 ? 1 : 0;

  sort_diagnostics(outcome.remaining);
  if (!write_report_to_standard_output(outcome.remaining, ReportForm::Text)) {
    std::fprintf(stderr, "tolvar-fix: cannot write the report: %s\n", std::strerror(errno));
    return 2;
  }
  // Only the project part of the settings was moved from, so the warnings setting is still intact
  // here.
  return exit_status(outcome.remaining, settings.warnings);
}

}  // namespace tolvar
