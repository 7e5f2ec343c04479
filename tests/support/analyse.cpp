#include "support/analyse.h"

#include <gtest/gtest.h>

#include "cli/analysis.h"

namespace tolvar::testing {

std::vector<Diagnostic> analyse_snippet(std::string_view source, const SnippetOptions& options) {
  const SourceFile file{options.path, std::string(source)};
  const ProjectFacts project{options.qt_model_classes};
  std::vector<Diagnostic> findings = analyse_file(file, options.config, options.strict, project);
  // Every snippet of every rule test also checks that passing over the inside
  // of expressions loses nothing.
  const std::vector<Diagnostic> everywhere =
      analyse_file(file, options.config, options.strict, project, Reach::EveryNode);
  EXPECT_EQ(summarize(findings), summarize(everywhere)) << "walks disagree on:\n" << source;
  return findings;
}

std::string summarize(const std::vector<Diagnostic>& diagnostics) {
  std::string lines;
  for (const Diagnostic& d : diagnostics) {
    lines += std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.code + " " +
             d.message + "\n";
  }
  return lines;
}

std::string findings_of(std::string_view code, std::string_view source,
                        const SnippetOptions& options) {
  std::vector<Diagnostic> all = analyse_snippet(source, options);
  std::vector<Diagnostic> kept;
  for (Diagnostic& d : all) {
    if (d.code == code) kept.push_back(std::move(d));
  }
  return summarize(kept);
}

}  // namespace tolvar::testing
