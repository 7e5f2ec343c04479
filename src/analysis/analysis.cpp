#include "analysis/analysis.h"

#include <algorithm>

#include "analysis/rule_pass.h"
#include "rules/project_stage.h"
#include "rules/walk.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// What one pass over a file works with and where its records go.
struct Pass {
  const AnalysisSettings& settings;
  ProjectRecords& records;
  Reach reach;
};

// Collects the facts of the file's tree (and the class and import records)
// and runs the walk and the file checks.
FileAnalysis analyse_tree(const SourceFile& file, TSNode root, const Pass& pass) {
  FileAnalysis analysis = empty_analysis(file);
  const FileFacts facts = collect_facts_and_records(root, file.text, pass.records, pass.reach);
  RulePass rules(file, pass.settings, facts, analysis);
  walk_tree(root, rules.ctx, pass.reach);
  run_file_checks(rules.ctx, root);
  return analysis;
}

// Parses the file and analyses its tree; no findings when there is no tree.
FileAnalysis analyse_once(const SourceFile& file, const Pass& pass) {
  const auto tree = parse_source(file.text);
  if (!tree) return empty_analysis(file);
  return analyse_tree(file, root_node(*tree), pass);
}

}  // namespace

FileAnalysis empty_analysis(const SourceFile& file) {
  return FileAnalysis{std::make_shared<const std::string>(to_text_lossy(file.path)), {}, {}};
}

FileAnalysis analyse_file_first(const SourceFile& file, const AnalysisSettings& settings,
                                ProjectRecords& records, Reach reach) {
  return analyse_once(file, {settings, records, reach});
}

FileAnalysis analyse_tree_first(const SourceFile& file, TSNode root,
                                const AnalysisSettings& settings, ProjectRecords& records) {
  return analyse_tree(file, root, {settings, records, Reach::Needed});
}

void finish_file(FileAnalysis& analysis, const SourceFile& file, const AnalysisSettings& settings,
                 const ProjectView& project) {
  if (analysis.project_notes.empty()) return;
  Emitter emitter(analysis.path, file.text, settings.enabled, analysis.findings);
  decide_project_checks(analysis.project_notes, project, emitter);
  analysis.project_notes.clear();
}

bool has_open_decision(std::span<const FileAnalysis> analyses, const ProjectView& project) {
  return std::any_of(analyses.begin(), analyses.end(), [&](const FileAnalysis& analysis) {
    return any_decision_open(analysis.project_notes, project);
  });
}

}  // namespace tolvar
