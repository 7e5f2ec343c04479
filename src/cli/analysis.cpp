#include "cli/analysis.h"

#include <algorithm>

#include "rules/checks.h"
#include "rules/walk.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The rule walk and the module-order check over one parsed file.
void run_rules(TSNode root, const SourceFile& file, const FileFacts& facts, const Config& config,
               bool strict, const NameSet& qt_model_classes, FileAnalysis& analysis,
               bool defer_model_classes, Reach reach) {
  const std::string path_text = to_text_lossy(file.path);
  TextIndex text_index(file.text);
  LineSuppressions suppressions(file.text);
  RuleContext ctx{
      .source = file.text,
      .text_index = text_index,
      .suppressions = suppressions,
      .diagnostics = analysis.findings,
      .path = path_text,
      .config = config,
      .strict = strict,
      .return_types = facts.return_types,
      .widget_classes = facts.widget_classes,
      .qt_model_classes = qt_model_classes,
      .pending_model_classes = defer_model_classes ? &analysis.pending_model_classes : nullptr,
  };
  walk_tree(root, ctx, reach);
  check_module_order(ctx, root);
}

}  // namespace

namespace {

// Parses the file, collects its facts (and the class and import records) and
// runs the rules; `defer` leaves the Qt model subclass decisions pending.
FileAnalysis analyse_once(const SourceFile& file, const Config& config, bool strict,
                          ProjectRecords& records, const NameSet& qt_model_classes, bool defer,
                          Reach reach) {
  FileAnalysis analysis;
  const auto tree = parse_source(file.text);
  if (!tree) return analysis;
  const TSNode root = root_node(*tree);
  const FileFacts facts = collect_facts_and_records(root, file.text, records, reach);
  run_rules(root, file, facts, config, strict, qt_model_classes, analysis, defer, reach);
  return analysis;
}

}  // namespace

FileAnalysis analyse_file_first(const SourceFile& file, const Config& config, bool strict,
                                ProjectRecords& records) {
  static const NameSet not_closed_yet;
  return analyse_once(file, config, strict, records, not_closed_yet, true, Reach::Needed);
}

void finish_file(FileAnalysis& analysis, const SourceFile& file, const Config& config, bool strict,
                 const NameSet& qt_model_classes) {
  finish_qt_model_subclasses(analysis.pending_model_classes, qt_model_classes, analysis.findings,
                             to_text_lossy(file.path), file.text, config, strict);
  analysis.pending_model_classes.clear();
}

std::vector<Diagnostic> analyse_file(const SourceFile& file, const Config& config, bool strict,
                                     const ProjectFacts& project, Reach reach) {
  ProjectRecords unused;
  return analyse_once(file, config, strict, unused, project.qt_model_classes, false, reach)
      .findings;
}

bool has_open_model_class(const std::vector<FileAnalysis>& analyses,
                          const NameSet& qt_model_classes) {
  for (const FileAnalysis& analysis : analyses) {
    for (const PendingModelClass& model : analysis.pending_model_classes) {
      const bool settled =
          std::any_of(model.bases.begin(), model.bases.end(),
                      [&](const auto& base) { return is_qt_model_base(base, qt_model_classes); });
      if (!settled) return true;
    }
  }
  return false;
}

int exit_status(const std::vector<Diagnostic>& findings, bool strict, bool warnings_as_errors) {
  const bool any_error = std::any_of(findings.begin(), findings.end(), [](const Diagnostic& d) {
    return d.severity == Severity::Error;
  });
  if (any_error) return 2;
  if ((strict || warnings_as_errors) && !findings.empty()) return 1;
  return 0;
}

}  // namespace tolvar
