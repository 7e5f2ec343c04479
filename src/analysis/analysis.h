// The passes over the parsed files. Each analysed file is parsed once: its
// class and import records, its facts, the rule walk and the file checks
// all use that one tree; the project checks only note what they need, and
// the project stage decides the notes once the project's facts are closed.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/config.h"
#include "facts/project_facts.h"
#include "rules/diagnostic.h"
#include "rules/emission.h"
#include "rules/project_note.h"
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
  std::vector<ProjectNote> project_notes;   // for the project stage, in walk order
};

// Parses the file once, appends its class and import records, runs the walk
// and the file checks, and keeps the project checks' notes. The tests walk
// every node too, to hold the walk's skips to a walk without them.
FileAnalysis analyse_file_first(const SourceFile& file, const AnalysisSettings& settings,
                                ProjectRecords& records, Reach reach = Reach::Needed);

// The same over a tree already parsed from the file's text (the language
// server keeps each document's tree and reparses it after an edit).
FileAnalysis analyse_tree_first(const SourceFile& file, TSNode root,
                                const AnalysisSettings& settings, ProjectRecords& records);

// A file's analysis before any pass (and that of a file without a tree).
FileAnalysis empty_analysis(const SourceFile& file);

// Whether a decision of the analyses' notes is still open with the facts
// known so far.
bool has_open_decision(std::span<const FileAnalysis> analyses, const ProjectView& project);

// The project stage of one file: its notes decided with the closed facts;
// their findings join the file's list after the others.
void finish_file(FileAnalysis& analysis, const SourceFile& file, const AnalysisSettings& settings,
                 const ProjectView& project);

}  // namespace tolvar
