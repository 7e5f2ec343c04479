#include "cli/analysis.h"

#include <algorithm>

#include "rules/checks.h"
#include "rules/walk.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {

namespace {

void collect_records(const std::vector<SourceFile>& files, ProjectRecords& records) {
  for (const SourceFile& file : files) {
    const auto tree = parse_source(file.text);
    if (!tree) continue;
    collect_classes_and_aliases(root_node(*tree), file.text, records);
  }
}

}  // namespace

ProjectFacts gather_project_facts(const std::vector<SourceFile>& analysed,
                                  const std::vector<SourceFile>& extra) {
  ProjectRecords records;
  collect_records(analysed, records);
  collect_records(extra, records);
  return ProjectFacts{close_qt_model_classes(records)};
}

std::vector<Diagnostic> analyse_file(const SourceFile& file, const Config& config,
                                     bool strict, const ProjectFacts& project) {
  std::vector<Diagnostic> findings;
  const auto tree = parse_source(file.text);
  if (!tree) return findings;
  const TSNode root = root_node(*tree);
  const FileFacts facts{collect_return_types(root, file.text),
                        collect_widget_classes(root, file.text)};
  const std::string path_text = to_text_lossy(file.path);
  RuleContext ctx{
      .source = file.text,
      .diagnostics = findings,
      .path = path_text,
      .config = config,
      .strict = strict,
      .return_types = facts.return_types,
      .widget_classes = facts.widget_classes,
      .qt_model_classes = project.qt_model_classes,
  };
  walk_tree(root, ctx);
  check_module_order(ctx, root);
  return findings;
}

int exit_status(const std::vector<Diagnostic>& findings, bool strict,
                bool warnings_as_errors) {
  const bool any_error = std::any_of(findings.begin(), findings.end(), [](const Diagnostic& d) {
    return d.severity == Severity::Error;
  });
  if (any_error) return 2;
  if ((strict || warnings_as_errors) && !findings.empty()) return 1;
  return 0;
}

}  // namespace tolvar
