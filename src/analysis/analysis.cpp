#include "analysis/analysis.h"

#include <algorithm>

#include "analysis/rule_pass.h"
#include "rules/checks.h"
#include "rules/walk.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// What one pass over a file works with and where its records go.
struct Pass {
  const AnalysisSettings& settings;
  ProjectRecords& records;
  // The project's Qt model classes, or null while they are not closed: the
  // Qt model subclass decisions then wait in the file's analysis.
  const NameSet* closed_models;
  Reach reach;
};

// Collects the facts of the file's tree (and the class and import records)
// and runs the walk and the file checks.
FileAnalysis analyse_tree(const SourceFile& file, TSNode root, const Pass& pass) {
  FileAnalysis analysis{std::make_shared<const std::string>(to_text_lossy(file.path)), {}, {}};
  const FileFacts facts = collect_facts_and_records(root, file.text, pass.records, pass.reach);
  RulePass rules(file, pass.settings, facts, analysis, pass.closed_models);
  walk_tree(root, rules.ctx, pass.reach);
  run_file_checks(rules.ctx, root);
  return analysis;
}

// Parses the file and analyses its tree; no findings when there is no tree.
FileAnalysis analyse_once(const SourceFile& file, const Pass& pass) {
  const auto tree = parse_source(file.text);
  if (!tree) {
    return FileAnalysis{std::make_shared<const std::string>(to_text_lossy(file.path)), {}, {}};
  }
  return analyse_tree(file, root_node(*tree), pass);
}

}  // namespace

FileAnalysis analyse_file_first(const SourceFile& file, const AnalysisSettings& settings,
                                ProjectRecords& records) {
  return analyse_once(file, {settings, records, nullptr, Reach::Needed});
}

FileAnalysis analyse_tree_first(const SourceFile& file, TSNode root,
                                const AnalysisSettings& settings, ProjectRecords& records) {
  return analyse_tree(file, root, {settings, records, nullptr, Reach::Needed});
}

void finish_file(FileAnalysis& analysis, const SourceFile& file, const AnalysisSettings& settings,
                 const NameSet& qt_model_classes) {
  Emitter emitter(analysis.path, file.text, settings.enabled, analysis.findings);
  finish_qt_model_subclasses(analysis.pending_model_classes, qt_model_classes, emitter);
  analysis.pending_model_classes.clear();
}

std::vector<Diagnostic> analyse_file(const SourceFile& file, const AnalysisSettings& settings,
                                     const ProjectFacts& project, Reach reach) {
  ProjectRecords unused;
  return analyse_once(file, {settings, unused, &project.qt_model_classes, reach}).findings;
}

bool has_open_model_class(std::span<const FileAnalysis> analyses, const NameSet& qt_model_classes) {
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

}  // namespace tolvar
