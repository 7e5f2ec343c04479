#include "support/analyse.h"

#include "cli/analysis.h"

namespace tolvar::testing {

std::vector<Diagnostic> analyse_snippet(std::string_view source,
                                        const SnippetOptions& options) {
  const SourceFile file{options.path, std::string(source)};
  const ProjectFacts project{options.qt_model_classes};
  return analyse_file(file, options.config, options.strict, project);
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
