#include "analysis/project.h"

#include <algorithm>

#include "rules/diagnostic.h"

namespace tolvar {

void Project::reconfigure(ProjectSettings settings) {
  settings_ = std::move(settings);
  ++settings_version_;
  forget_import_root_search();
}

void Project::analyse_files(std::span<const SourceFile> files, const SettledFile& settled,
                            const FirstPassed& first_passed) {
  std::vector<FileAnalysis> waiting;
  std::vector<std::size_t> waiting_index;
  std::vector<std::optional<SyntaxTree>> waiting_tree;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::optional<SyntaxTree> tree = parse_source(files[i].text);
    FileAnalysis analysis = analyse_first(files[i], tree);
    const Waiting asked =
        first_passed ? first_passed(i, analysis, tree ? &*tree : nullptr) : Waiting{};
    if (analysis.project_notes.empty() && !asked.waits) {
      settled(i, analysis, std::move(tree), no_project_facts());
      continue;
    }
    if (!asked.keeps_tree) tree.reset();
    waiting.push_back(std::move(analysis));
    waiting_index.push_back(i);
    waiting_tree.push_back(std::move(tree));
  }
  const ProjectView project = facts_for(waiting);
  for (std::size_t w = 0; w < waiting.size(); ++w) {
    const SourceFile& file = files[waiting_index[w]];
    // A file that waited only for the caller noted nothing: its facts are none.
    const ProjectView& facts = waiting[w].project_notes.empty() ? no_project_facts() : project;
    finish_file(waiting[w], file, analysis_settings(), facts);
    settled(waiting_index[w], waiting[w], std::move(waiting_tree[w]), facts);
  }
}

FileAnalysis Project::analyse_first(const SourceFile& file, const std::optional<SyntaxTree>& tree) {
  // A path named twice adds its records twice; the closure is the same.
  ProjectRecords& records = records_[file.path];
  ++generation_;
  if (!tree) return empty_analysis(file);
  return analyse_tree_first(file, root_node(*tree), analysis_settings(), records);
}

ProjectView Project::facts_for(std::span<const FileAnalysis> analyses) {
  const bool noted = std::any_of(analyses.begin(), analyses.end(), [](const auto& analysis) {
    return !analysis.project_notes.empty();
  });
  if (!noted) return no_project_facts();
  const ProjectView own{closure(project_closure_, false).members};
  if (!has_open_decision(analyses, own)) return own;
  return ProjectView{closure(with_roots_closure_, true).members};
}

ProjectView Project::facts_for_fixes(bool document_noted) {
  if (!document_noted) return no_project_facts();
  return ProjectView{closure(with_roots_closure_, true).members};
}

DocumentAnalysis Project::analyse_document(const SourceFile& file, TSNode root) {
  ProjectRecords records;
  FileAnalysis analysis = analyse_tree_first(file, root, analysis_settings(), records);
  const bool records_changed = set_records(file.path, std::move(records));
  return finish_document(std::move(analysis), file, records_changed);
}

DocumentAnalysis Project::analyse_document(const SourceFile& file, TSNode root,
                                           IncrementalAnalysis& kept, const EditedSpan* edit) {
  std::optional<FileAnalysis> analysis;
  if (edit) analysis = kept.analyse_edit(file, root, *edit, analysis_settings(), settings_version_);
  if (!analysis) analysis = kept.analyse_whole(file, root, analysis_settings(), settings_version_);
  // Compared before copied: an edit seldom changes the records.
  const auto held = records_.find(file.path);
  const bool records_changed = held == records_.end() || held->second != kept.records();
  if (records_changed) set_records(file.path, kept.records());
  return finish_document(std::move(*analysis), file, records_changed);
}

DocumentAnalysis Project::finish_document(FileAnalysis analysis, const SourceFile& file,
                                          bool records_changed) {
  DocumentAnalysis result;
  result.records_changed = records_changed;
  result.used_project = !analysis.project_notes.empty();
  finish_file(analysis, file, analysis_settings(), facts_for(std::span(&analysis, 1)));
  sort_diagnostics(analysis.findings);
  result.findings = std::move(analysis.findings);
  return result;
}

bool Project::set_records(const std::string& path, ProjectRecords records) {
  const auto known = records_.find(path);
  if (known != records_.end() && known->second == records) return false;
  records_.insert_or_assign(path, std::move(records));
  ++generation_;
  return true;
}

bool Project::forget_records(const std::string& path) {
  if (records_.erase(path) == 0) return false;
  ++generation_;
  return true;
}

void Project::forget_import_root_search() {
  import_root_search_ = ImportRootSearch{};
  ++generation_;
}

const ModelClosure& Project::closure(CachedClosure& cache, bool with_import_roots) {
  if (cache.generation == generation_) return cache.closure;
  cache.closure = ModelClosure{};
  for (const auto& [path, records] : records_) add_records(cache.closure, records);
  if (with_import_roots) {
    close_over_import_roots(cache.closure, import_root_search_, settings_.import_roots);
  }
  cache.generation = generation_;
  return cache.closure;
}

}  // namespace tolvar
