// The passes over the parsed files. Each analysed file is parsed once: its
// class and import records, its facts, the rule walk and the file checks
// all use that one tree; the Qt model subclass checks wait for the
// project's Qt model classes and are finished after the last file.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "facts/project_facts.h"
#include "rules/diagnostic.h"
#include "rules/emission.h"
#include "rules/rule_context.h"
#include "source/node_kinds.h"
#include "source/source_file.h"

namespace tolvar {

// What every file of a run is analysed with.
struct AnalysisSettings {
  const Config& config;
  const EnabledRules& enabled;
};

// One analysed file after its single parse.
struct FileAnalysis {
  std::shared_ptr<const std::string> path;  // the path as text, shared by the findings
  std::vector<Diagnostic> findings;         // in emission order
  std::vector<PendingModelClass> pending_model_classes;
};

// Parses the file once, appends its class and import records, and runs every
// check except the deferred Qt model subclass decisions.
FileAnalysis analyse_file_first(const SourceFile& file, const AnalysisSettings& settings,
                                ProjectRecords& records);

// The same over a tree already parsed from the file's text (the language
// server keeps each document's tree and reparses it after an edit).
FileAnalysis analyse_tree_first(const SourceFile& file, TSNode root,
                                const AnalysisSettings& settings, ProjectRecords& records);

// Whether a deferred Qt model subclass decision is still open: none of the
// class's bases is a Qt model base with the classes known so far.
bool has_open_model_class(std::span<const FileAnalysis> analyses, const NameSet& qt_model_classes);

// Finishes the deferred checks with the closed Qt model classes; their
// findings join the file's list after the others.
void finish_file(FileAnalysis& analysis, const SourceFile& file, const AnalysisSettings& settings,
                 const NameSet& qt_model_classes);

// The whole analysis of one file when the project's Qt model classes are
// already known (tests and the fuzzer use it; they compare both reaches).
std::vector<Diagnostic> analyse_file(const SourceFile& file, const AnalysisSettings& settings,
                                     const ProjectFacts& project, Reach reach = Reach::Needed);

}  // namespace tolvar
