#include "fix_tool/project_fixes.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "facts/module_imports.h"
#include "fix_tool/atomic_write.h"
#include "fix_tool/fix_lines.h"
#include "fix_tool/unified_diff.h"
#include "fixes/fix_snapshot.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The text of the waiting files whose trees are kept: 16 MiB of Python
// keeps some 500 MB of trees.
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

// Shows or writes a file's fixes.
FileOutcome settle_fixes(const SourceFile& file, std::vector<Diagnostic> before, FileFixes fixes,
                         bool diff) {
  FileOutcome outcome;
  outcome.unsafe_offered = fixes.unsafe_offered;
  if (fixes.text != file.text && diff) {
    outcome.diff = unified_diff(diff_path(file.path), file.text, fixes.text);
  }
  if (fixes.text != file.text && !diff && !write_fixed(file, fixes, outcome.messages)) {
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
// leaves its import checks for the end of the run.
struct ImportRecords {
  bool wanted = false;  // TOL-003 is fixed
  bool unsafe = false;
  ProjectImports project;
  std::vector<ImportRun> later_checks;
};

// A file that waits for the project stage, fixed before it with the facts
// of a project without Qt models. The fixes stand when the stage adds no
// finding to the file, nor to its fixed text (the proof of a fix asks that
// no finding is new, the stage's included).
struct EarlyFixes {
  std::size_t findings = 0;  // the first pass's
  FileFixes fixes;
  std::vector<ImportRun> later_checks;
};

// What fixing the project keeps between the steps of the project's analysis.
struct FixRun {
  const std::vector<SourceFile>& analysed;
  AnalysisSettings settings;
  FixOptions options;
  bool diff;
  ImportRecords imports;
  std::vector<std::optional<EarlyFixes>> early;
  std::size_t kept_text = 0;
  ProjectFixes fixes;
};

FixContext context_for(FixRun& run, const NameSet& qt_model_classes,
                       std::vector<ImportRun>& later_checks) {
  FixContext context{run.settings, qt_model_classes, run.options};
  if (run.imports.wanted) context.project_imports = &run.imports.project;
  if (run.imports.wanted && !run.imports.unsafe) context.later_import_checks = &later_checks;
  return context;
}

// Whether the file waits for every file's import records: its imports may
// be hoisted.
bool waits_for_imports(const FileAnalysis& analysis, const ImportRecords& records) {
  return records.wanted && records.unsafe &&
         std::any_of(analysis.findings.begin(), analysis.findings.end(),
                     [](const Diagnostic& finding) { return finding.rule == Rule::NestedImport; });
}

// A second handle on the tree: tree-sitter copies a tree in constant time.
SyntaxTree shared(const SyntaxTree& tree) {
  SyntaxTree copy;
  copy.tree.reset(ts_tree_copy(tree.tree.get()));
  return copy;
}

EarlyFixes fix_early(FixRun& run, const SourceFile& file, const FileAnalysis& analysis,
                     const SyntaxTree& tree) {
  EarlyFixes early{analysis.findings.size(), {}, {}};
  FixContext context = context_for(run, no_project_facts().qt_model_classes, early.later_checks);
  // A hoist decided now would see only the records gathered so far.
  if (run.imports.unsafe) context.project_imports = nullptr;
  early.fixes = fix_file(file, analysis.findings, context, shared(tree));
  return early;
}

// Whether the early fixes stand with the stage's facts: the stage added no
// finding to the file, nor adds one to the fixed text.
bool early_fixes_stand(const FixRun& run, const EarlyFixes& early, const SourceFile& file,
                       const FileAnalysis& analysis, const ProjectView& facts) {
  if (early.findings != analysis.findings.size()) return false;
  // The stage's facts are those the early fixes were proven with.
  if (early.fixes.applied.empty() || facts.qt_model_classes.empty()) return true;
  const Snapshot fixed = analysed_snapshot(SourceFile{file.path, early.fixes.text},
                                           {run.settings, facts.qt_model_classes});
  return fixed.findings.size() == early.fixes.remaining.size();
}

// After a file's first pass: its import records, and what it waits for. A
// file that waits for the stage only is fixed at once, with its tree, when
// it may be fixed; a file that waits keeps its tree while the kept texts
// stay within a budget.
Project::Waiting after_first_pass(FixRun& run, std::size_t index, const FileAnalysis& analysis,
                                  const SyntaxTree* tree) {
  const SourceFile& file = run.analysed[index];
  if (run.imports.wanted) {
    add_module(run.imports.project,
               imports_of(file, tree ? std::optional(root_node(*tree)) : std::nullopt));
  }
  Project::Waiting waiting{waits_for_imports(analysis, run.imports), false};
  const bool wanted = any_wanted(analysis.findings, run.options);
  const bool noted = !analysis.project_notes.empty();
  if (!waiting.waits && noted && tree && wanted) {
    run.early[index] = fix_early(run, file, analysis, *tree);
    return waiting;
  }
  if ((waiting.waits || noted) && wanted &&
      run.kept_text + file.text.size() <= KEPT_TREES_TEXT_BUDGET) {
    run.kept_text += file.text.size();
    waiting.keeps_tree = true;
  }
  return waiting;
}

// A settled file: its early fixes when they stand, else fixed now.
void settle(FixRun& run, std::size_t index, FileAnalysis& analysis, std::optional<SyntaxTree> tree,
            const ProjectView& facts) {
  const SourceFile& file = run.analysed[index];
  std::optional<EarlyFixes> early = std::exchange(run.early[index], std::nullopt);
  std::vector<Diagnostic> before = analysis.findings;
  FileFixes fixes;
  if (early && early_fixes_stand(run, *early, file, analysis, facts)) {
    fixes = std::move(early->fixes);
    auto& checks = run.imports.later_checks;
    checks.insert(checks.end(), std::make_move_iterator(early->later_checks.begin()),
                  std::make_move_iterator(early->later_checks.end()));
  } else {
    const FixContext context = context_for(run, facts.qt_model_classes, run.imports.later_checks);
    fixes = fix_file(file, std::move(analysis.findings), context, std::move(tree));
  }
  run.fixes.files[index] = settle_fixes(file, std::move(before), std::move(fixes), run.diff);
}

// The hoists counted as offered that may break an import after all.
std::size_t hoists_breaking_imports(const ImportRecords& records) {
  return static_cast<std::size_t>(std::count_if(
      records.later_checks.begin(), records.later_checks.end(),
      [&](const ImportRun& run) { return may_break_at_import_time(records.project, run); }));
}

}  // namespace

ProjectFixes fix_project(const std::vector<SourceFile>& analysed, Project& project,
                         const FixOptions& options, bool diff) {
  const bool hoists = options.selected[static_cast<std::size_t>(Rule::NestedImport)];
  FixRun run{analysed,
             project.analysis_settings(),
             options,
             diff,
             {hoists, options.unsafe, {}, {}},
             std::vector<std::optional<EarlyFixes>>(analysed.size()),
             0,
             {std::vector<FileOutcome>(analysed.size()), 0}};
  project.analyse_files(
      analysed,
      [&](std::size_t index, FileAnalysis& analysis, std::optional<SyntaxTree> tree,
          const ProjectView& facts) { settle(run, index, analysis, std::move(tree), facts); },
      [&](std::size_t index, const FileAnalysis& analysis, const SyntaxTree* tree) {
        return after_first_pass(run, index, analysis, tree);
      });
  run.fixes.withheld_from_count = hoists_breaking_imports(run.imports);
  return std::move(run.fixes);
}

}  // namespace tolvar
