#include "fix_tool/run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/project.h"
#include "analysis/run_settings.h"
#include "config/python_target.h"
#include "facts/module_imports.h"
#include "fix_tool/atomic_write.h"
#include "fix_tool/command_line.h"
#include "fix_tool/fix_lines.h"
#include "fix_tool/unified_diff.h"
#include "fixes/fix_engine.h"
#include "report/exit_status.h"
#include "report/report.h"
#include "rules/diagnostic.h"
#include "source/discovery.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The text of the waiting files whose trees are kept: 16 MiB of Python
// keeps some 250 MB of trees.
constexpr std::size_t KEPT_TREES_TEXT_BUDGET = std::size_t{16} << 20;

// The path in a diff header: as discovery found it, without a leading "./".
std::string_view diff_path(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  return path;
}

// Writes one fixed file, or says why not; false when it was not written.
bool write_fixed(const SourceFile& file, const FileFixes& fixes, std::string& messages) {
  const auto failure = write_atomically(file.path, file.text, fixes.text);
  if (!failure) return true;
  messages +=
      "tolvar-fix: cannot write " + to_text_lossy(file.path) + ": " + failure->reason + "\n";
  return false;
}

// What a run says about one file, kept until every file is settled so that
// the lines come in the order of the files.
struct FileOutcome {
  std::string diff;
  std::string messages;  // standard error
  std::vector<Diagnostic> remaining;
  std::size_t fixed = 0;
  std::size_t unsafe_offered = 0;
};

struct Step {
  const FixContext& context;
  bool diff;
};

// Fixes one file, then shows or writes it.
FileOutcome settle_file(const SourceFile& file, std::vector<Diagnostic> findings,
                        std::optional<SyntaxTree> tree, const Step& step) {
  FileOutcome outcome;
  std::vector<Diagnostic> before = findings;
  FileFixes fixes = fix_file(file, std::move(findings), step.context, std::move(tree));
  outcome.unsafe_offered = fixes.unsafe_offered;
  if (fixes.text != file.text && step.diff) {
    outcome.diff = unified_diff(diff_path(file.path), file.text, fixes.text);
  }
  if (fixes.text != file.text && !step.diff && !write_fixed(file, fixes, outcome.messages)) {
    fixes.remaining = std::move(before);
  } else if (fixes.text != file.text) {
    outcome.messages += fixed_line(to_text_lossy(file.path), fixes.applied);
    outcome.fixed = fixes.applied.size();
  }
  outcome.remaining = std::move(fixes.remaining);
  return outcome;
}

// The project's import records, gathered in the first pass. A hoist waits
// for every file's; the safe run's count of unsafe fixes waits for none and
// leaves its cycle checks for the end of the run.
struct ImportRecords {
  bool wanted = false;  // TOL-003 is fixed
  bool unsafe = false;
  ProjectImports project;
  std::vector<ImportRun> later_checks;
};

ImportRecords import_records(const FixOptions& options) {
  return {options.selected[static_cast<std::size_t>(Rule::NestedImport)], options.unsafe, {}, {}};
}

// Whether the file waits for every file's import records: its imports may
// be hoisted.
bool waits_for_imports(const FileAnalysis& analysis, const ImportRecords& records) {
  return records.wanted && records.unsafe &&
         std::any_of(analysis.findings.begin(), analysis.findings.end(),
                     [](const Diagnostic& finding) { return finding.rule == Rule::NestedImport; });
}

// The hoists counted as offered that may break an import after all.
std::size_t hoists_closing_cycles(const ImportRecords& records) {
  return static_cast<std::size_t>(std::count_if(
      records.later_checks.begin(), records.later_checks.end(),
      [&](const ImportRun& run) { return may_break_at_import_time(records.project, run); }));
}

struct ProjectFixes {
  std::vector<FileOutcome> files;
  std::size_t withheld_from_count = 0;  // unsafe fixes counted that are not offered
};

// Each file is fixed once its findings are settled, with its tree when the
// project hands it over; the fixes are checked against the facts that
// decided its findings.
ProjectFixes fix_project(const std::vector<SourceFile>& analysed, Project& project,
                         const FixOptions& options, bool diff) {
  const AnalysisSettings settings = project.analysis_settings();
  ImportRecords imports = import_records(options);
  ProjectFixes fixes{std::vector<FileOutcome>(analysed.size())};
  const auto fix_settled = [&](std::size_t index, FileAnalysis& analysis,
                               std::optional<SyntaxTree> tree, const ProjectView& facts) {
    FixContext context{settings, facts.qt_model_classes, options};
    if (imports.wanted) context.project_imports = &imports.project;
    if (imports.wanted && !imports.unsafe) context.later_import_checks = &imports.later_checks;
    fixes.files[index] = settle_file(analysed[index], std::move(analysis.findings), std::move(tree),
                                     {context, diff});
  };
  // A file that waits keeps its tree when it may be fixed, which spares a
  // second parse, while the kept texts stay within a budget: a tree takes
  // about fifteen times its text.
  std::size_t kept_text = 0;
  const auto first_passed = [&](std::size_t index, const FileAnalysis& analysis,
                                const SyntaxTree* tree) {
    const SourceFile& file = analysed[index];
    if (imports.wanted) {
      add_module(imports.project,
                 imports_of(file, tree ? std::optional(root_node(*tree)) : std::nullopt));
    }
    Project::Waiting waiting{waits_for_imports(analysis, imports), false};
    const bool waits = waiting.waits || !analysis.project_notes.empty();
    if (waits && kept_text + file.text.size() <= KEPT_TREES_TEXT_BUDGET &&
        any_wanted(analysis.findings, options)) {
      kept_text += file.text.size();
      waiting.keeps_tree = true;
    }
    return waiting;
  };
  project.analyse_files(analysed, fix_settled, first_passed);
  fixes.withheld_from_count = hoists_closing_cycles(imports);
  return fixes;
}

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
  settings.project.config.python_target =
      cli.target_version ? cli.target_version : discover_python_target();
  const std::vector<SourceFile> analysed = read_named_paths(cli.paths);
  Project project(std::move(settings.project));

  ProjectFixes fixes = fix_project(analysed, project, {cli.unsafe, cli.selected}, cli.diff);
  Outcome outcome = tell(fixes.files);
  outcome.totals.unsafe_offered -= fixes.withheld_from_count;
  std::fputs(summary_line(outcome.totals).c_str(), stderr);
  if (cli.diff) return outcome.totals.files > 0 ? 1 : 0;

  sort_diagnostics(outcome.remaining);
  if (!write_report_to_standard_output(outcome.remaining, ReportForm::Text)) {
    std::fprintf(stderr, "tolvar-fix: cannot write the report: %s\n", std::strerror(errno));
    return 2;
  }
  return exit_status(outcome.remaining, settings.warnings);
}

}  // namespace tolvar
