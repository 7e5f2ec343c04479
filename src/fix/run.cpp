/*
 * Runs tolvar-fix from its arguments to its exit status. It loads the configuration, analyses the
 * named files as one project, then fixes them one by one, either writing each changed file or
 * printing its diff. Every file is analysed before the first is written, so the findings describe
 * the files as they were read. Totals and leftover findings gather in an Outcome, from which the
 * summary, the report and the status are made.
 */
#include "fix/run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/fix_engine.h"
#include "analysis/project.h"
#include "fix/atomic_write.h"
#include "fix/command_line.h"
#include "fix/fix_lines.h"
#include "fix/unified_diff.h"
#include "report/exit_status.h"
#include "report/order.h"
#include "report/report.h"
#include "source/discovery.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The findings of every analysed file as a tolvar run reports them, one
// list per file: the first pass, the Qt model closure, the deferred checks.
std::vector<std::vector<Diagnostic>> findings_per_file(const std::vector<SourceFile>& analysed,
                                                       Project& project,
                                                       const NameSet*& qt_model_classes) {
  // Two loops, because the model classes are worked out from the first pass of all files: a class
  // in the last file can matter to the checks that finish the first one.
  std::vector<FileAnalysis> analyses;
  analyses.reserve(analysed.size());
  for (const SourceFile& file : analysed) analyses.push_back(project.analyse_first(file));
  // Hands out the address of the set, not a copy, so the set must stay alive and unchanged until
  // the fixes are done.
  qt_model_classes = &project.model_classes_for(analyses);
  std::vector<std::vector<Diagnostic>> findings;
  for (std::size_t i = 0; i < analysed.size(); ++i) {
    project.finish(analyses[i], analysed[i], *qt_model_classes);
    findings.push_back(std::move(analyses[i].findings));
  }
  return findings;
}

// The path in a diff header: as discovery found it, without a leading "./".
std::string_view diff_path(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  return path;
}

// Writes one fixed file, or says why not; false when it was not written.
bool write_fixed(const SourceFile& file, const FileFixes& fixes) {
  const auto failure = write_atomically(file.path, file.text, fixes.text);
  if (!failure) return true;
  std::fprintf(stderr, "tolvar-fix: cannot write %s: %s\n", to_text_lossy(file.path).c_str(),
               failure->c_str());
  return false;
}

// With --diff nothing is written, and the totals count the fixes and files that would have
// changed.
struct Outcome {
  FixTotals totals;
  std::vector<Diagnostic> remaining;
};

// Shows or writes each changed file and gathers what remains.
Outcome settle_files(const std::vector<SourceFile>& analysed,
                     std::vector<std::vector<Diagnostic>>& findings, const FixContext& context,
                     bool diff) {
  Outcome outcome;
  for (std::size_t i = 0; i < analysed.size(); ++i) {
    const SourceFile& file = analysed[i];
    // fix_file takes the findings by move, so a copy is kept for the case where the write fails.
    std::vector<Diagnostic> before = findings[i];
    FileFixes fixes = fix_file(file, std::move(findings[i]), context);
    outcome.totals.unsafe_offered += fixes.unsafe_offered;
    const bool changed = fixes.text != file.text;
    if (changed && diff) {
      std::fputs(unified_diff(diff_path(file.path), file.text, fixes.text).c_str(), stdout);
    }
    // With --diff the write is not tried and control goes on to the next branch. After a failed
    // write the file is unchanged on disk, so all its findings remain: of 3 findings with 2 fixed
    // in memory, 3 are reported and none is counted as fixed.
    if (changed && !diff && !write_fixed(file, fixes)) {
      fixes.remaining = std::move(before);
    } else if (changed) {
      std::fputs(fixed_line(to_text_lossy(file.path), fixes.applied).c_str(), stderr);
      outcome.totals.fixed += fixes.applied.size();
      ++outcome.totals.files;
    }
    outcome.totals.remaining += fixes.remaining.size();
    // Moves the diagnostics out; the size must be added to the totals from the list before it is
    // emptied of its contents.
    outcome.remaining.insert(outcome.remaining.end(),
                             std::make_move_iterator(fixes.remaining.begin()),
                             std::make_move_iterator(fixes.remaining.end()));
  }
  return outcome;
}

}  // namespace

int run_fix(int argc, const char* const* argv) {
  const auto parsed = parse_fix_command_line(argc, argv);
  if (const auto* early = std::get_if<FixEarlyExit>(&parsed)) return early->status;
  const FixCli& cli = std::get<FixCli>(parsed);

  LoadedConfig loaded = load_config(cli.config);
  // --strict overrides the configuration's choice of rules. This and warnings_fail must be read
  // before loaded.config is moved into the project.
  const EnabledRules enabled = cli.strict ? every_rule() : rules_enabled_by(loaded.config);
  const std::vector<SourceFile> analysed = read_named_paths(cli.paths);
  std::vector<std::string> roots =
      import_roots(loaded.resolved_import_paths, std::getenv("PYTHONPATH"));
  const bool warnings_fail = cli.strict || loaded.config.warnings_as_errors;
  Project project({std::move(loaded.config), enabled, std::move(roots)});

  const NameSet* qt_model_classes = nullptr;
  std::vector<std::vector<Diagnostic>> findings =
      findings_per_file(analysed, project, qt_model_classes);
  // The context refers to these settings and to the model classes, so both, and the project, are
  // kept in this scope while the files are settled.
  const AnalysisSettings settings = project.analysis_settings();
  const FixContext context{settings, *qt_model_classes,
                           {cli.unsafe, cli.selected}};
  Outcome outcome = settle_files(analysed, findings, context, cli.diff);
  // Goes to stderr, as the per-file lines do, which leaves stdout to the diff or the report.
  std::fputs(summary_line(outcome.totals).c_str(), stderr);
  // With --diff the status tells whether any file would change, 1 or 0, and the remaining findings
  // are neither printed nor counted in it.
  if (cli.diff) return outcome.totals.files > 0 ? 1 : 0;

  // The findings were gathered file by file in analysis order, so they are put in report order
  // here.
  sort_diagnostics(outcome.remaining);
  if (!write_report_to_standard_output(outcome.remaining, ReportForm::Text)) {
    std::fprintf(stderr, "tolvar-fix: cannot write the report: %s\n", std::strerror(errno));
    return 2;
  }
  return exit_status(outcome.remaining, warnings_fail ? WarningsFail::Yes : WarningsFail::No);
}

}  // namespace tolvar
