#include "support/analyse.h"

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "reference/file_analysis.h"
#include "reference/qt_model_closure.h"
#include "rules/diagnostic.h"

namespace tolvar::testing {
namespace {

// The shipped path: the first pass over the snippet, the closure over its
// records and those of the other files, then the project stage.
std::vector<Diagnostic> analyse_in_two_passes(const SourceFile& file,
                                              const AnalysisSettings& settings,
                                              ProjectRecords records, NameSet& closed) {
  FileAnalysis analysis = analyse_file_first(file, settings, records);
  closed = close_qt_model_classes(records);
  finish_file(analysis, file, settings, ProjectView{closed});
  return std::move(analysis.findings);
}

// Stands for the project's other files: each named class is a Qt model.
ProjectRecords other_files_defining(const NameSet& qt_model_classes) {
  ProjectRecords records;
  for (const std::string& name : qt_model_classes) {
    records.classes.push_back(ClassRecord{name, {"QStandardItemModel"}});
  }
  return records;
}

// The findings' nodes, for comparing two analyses.
std::vector<FindingNode> nodes_of(const std::vector<Diagnostic>& findings) {
  std::vector<FindingNode> nodes;
  for (const Diagnostic& finding : findings) nodes.push_back(finding.node);
  return nodes;
}

}  // namespace

std::vector<Diagnostic> analyse_snippet(std::string_view source, const SnippetOptions& options) {
  const SourceFile file{options.path, std::string(source)};
  const EnabledRules enabled = options.strict ? every_rule() : rules_enabled_by(options.config);
  const AnalysisSettings settings{options.config, enabled};
  NameSet closed;
  std::vector<Diagnostic> findings =
      analyse_in_two_passes(file, settings, other_files_defining(options.qt_model_classes), closed);
  // Every snippet of every rule test also checks that the one-pass analysis
  // with the closed classes agrees, and that passing over the inside of
  // expressions loses nothing.
  const ProjectFacts project{closed};
  std::vector<Diagnostic> one_pass = analyse_file(file, settings, project);
  std::vector<Diagnostic> everywhere = analyse_file(file, settings, project, Reach::EveryNode);
  sort_diagnostics(findings);
  sort_diagnostics(one_pass);
  sort_diagnostics(everywhere);
  EXPECT_EQ(summarize(findings), summarize(one_pass)) << "passes disagree on:\n" << source;
  EXPECT_EQ(summarize(one_pass), summarize(everywhere)) << "walks disagree on:\n" << source;
  EXPECT_EQ(nodes_of(findings), nodes_of(one_pass)) << "passes disagree on nodes of:\n" << source;
  return findings;
}

std::string summarize(const std::vector<Diagnostic>& diagnostics) {
  std::string lines;
  for (const Diagnostic& d : diagnostics) {
    lines += std::to_string(d.line) + ":" + std::to_string(d.column) + " ";
    lines.append(d.code()).append(" ").append(d.message.text()).append("\n");
  }
  return lines;
}

std::string findings_of(std::string_view code, std::string_view source,
                        const SnippetOptions& options) {
  std::vector<Diagnostic> all = analyse_snippet(source, options);
  std::vector<Diagnostic> kept;
  for (Diagnostic& d : all) {
    if (d.code() == code) kept.push_back(std::move(d));
  }
  return summarize(kept);
}

}  // namespace tolvar::testing
