// The project that a run analyses: the settings every file is analysed with,
// the class and import records of its files, the import roots, and the Qt
// model classes closed over them. It runs the project stage, where the
// project checks decide what their notes need from every file, and holds the
// one rule about the import roots: their files are searched only while a
// decision is still open with the project's own classes. The command line
// fills it from the files it reads; the language server from its workspace
// and open documents.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/incremental_analysis.h"
#include "config/config.h"
#include "facts/contributing_files.h"
#include "facts/model_closure.h"
#include "rules/emission.h"
#include "source/syntax_tree.h"

namespace tolvar {

struct ProjectSettings {
  Config config;
  EnabledRules enabled{};
  std::vector<std::string> import_roots;  // import_paths, then PYTHONPATH
};

// One document analysed against the project, its findings in tolvar's order.
struct DocumentAnalysis {
  std::vector<Diagnostic> findings;
  bool used_project = false;     // the project stage decided notes of it
  bool records_changed = false;  // the document's records differ from what the project held
};

class Project {
 public:
  explicit Project(ProjectSettings settings) : settings_(std::move(settings)) {}

  AnalysisSettings analysis_settings() const { return {settings_.config, settings_.enabled}; }
  const Config& config() const { return settings_.config; }
  // New settings (the configuration changed): every closure is computed again.
  void reconfigure(ProjectSettings settings);

  // A file analysed whole: its findings, and its tree when it was parsed and
  // is handed over at once; `project` is what its notes were decided with.
  using SettledFile =
      std::function<void(std::size_t index, FileAnalysis& analysis, std::optional<SyntaxTree> tree,
                         const ProjectView& project)>;
  // What a caller asks of a file after its first pass, shown its analysis
  // and its tree (null when it could not be parsed): whether the file waits
  // until every file has had its first pass, as a file that noted something
  // for the stage always does, and whether a waiting file keeps its tree
  // meanwhile (a caller that works on the tree again, such as the fixer,
  // spares a second parse; the others spare the memory).
  struct Waiting {
    bool waits = false;
    bool keeps_tree = false;
  };
  using FirstPassed = std::function<Waiting(std::size_t index, const FileAnalysis& analysis,
                                            const SyntaxTree* tree)>;
  // The command line's one step: the first pass over each file (its records
  // join the project), then the closure and the project stage. A file that
  // waits for nothing is settled at once, with its tree; the others after
  // the stage, with their trees where kept.
  void analyse_files(std::span<const SourceFile> files, const SettledFile& settled,
                     const FirstPassed& first_passed = nullptr);
  // The facts that the fix engine checks a document's fixes with: none when
  // its last analysis took no notes, else the facts with the import roots
  // searched, with which every decision comes out as in its stage.
  ProjectView facts_for_fixes(bool document_noted);

  // The language server's one step: a document's tree analysed whole, its
  // records standing in for the file's.
  DocumentAnalysis analyse_document(const SourceFile& file, TSNode root);
  // The same with what the document's last analysis kept: after an edit
  // (when given) only the statement it lies in is walked where that gives
  // the same findings; else the whole tree, and what it gives is kept.
  DocumentAnalysis analyse_document(const SourceFile& file, TSNode root, IncrementalAnalysis& kept,
                                    const EditedSpan* edit);

  // The records of a file, replacing those held for it; true when they changed.
  bool set_records(const std::string& path, ProjectRecords records);
  bool forget_records(const std::string& path);
  bool holds_records(const std::string& path) const { return records_.contains(path); }
  // Files under the import roots may have changed on disk: search them again.
  void forget_import_root_search();
  // Bumped whenever the records or the settings change.
  std::uint64_t generation() const { return generation_; }

 private:
  struct CachedClosure {
    std::uint64_t generation = 0;
    ModelClosure closure;
  };
  const ModelClosure& closure(CachedClosure& cache, bool with_import_roots);
  // The facts that decide the analyses' notes: none without notes, the
  // project's own while they settle every decision, else with the import
  // roots searched.
  ProjectView facts_for(std::span<const FileAnalysis> analyses);
  FileAnalysis analyse_first(const SourceFile& file, const std::optional<SyntaxTree>& tree);

  DocumentAnalysis finish_document(FileAnalysis analysis, const SourceFile& file,
                                   bool records_changed);

  ProjectSettings settings_;
  std::uint64_t settings_version_ = 1;  // bumped by reconfigure
  std::map<std::string, ProjectRecords, std::less<>> records_;
  std::uint64_t generation_ = 1;
  CachedClosure project_closure_;
  CachedClosure with_roots_closure_;
  ImportRootSearch import_root_search_;
};

}  // namespace tolvar
