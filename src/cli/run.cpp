#include "cli/run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/analysis.h"
#include "cli/command_line.h"
#include "config/config.h"
#include "report/report.h"
#include "rules/rule_context.h"
#include "source/contributing_files.h"
#include "source/discovery.h"

namespace tolvar {
namespace {

std::vector<SourceFile> discover(const std::vector<std::string>& starts, ReadFailures failures) {
  std::vector<std::string> paths;
  for (const std::string& start : starts) {
    std::vector<std::string> found = collect_python_files(start);
    paths.insert(paths.end(), std::make_move_iterator(found.begin()),
                 std::make_move_iterator(found.end()));
  }
  return read_source_files(paths, failures);
}

}  // namespace

int run(int argc, const char* const* argv) {
  const auto parsed = parse_command_line(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return early->status;
  const Cli& cli = std::get<Cli>(parsed);

  const LoadedConfig loaded = load_config(cli.config);
  const std::vector<SourceFile> analysed = discover(cli.paths, ReadFailures::Report);
  const std::vector<std::string> roots =
      import_roots(loaded.resolved_import_paths, std::getenv("PYTHONPATH"));

  // One parse per analysed file: the records for the project facts and every
  // rule but the Qt model subclass decisions, which wait for the closure over
  // all project files (the analysed files, then the files under the roots).
  ProjectRecords records;
  std::vector<FileAnalysis> analyses;
  analyses.reserve(analysed.size());
  for (const SourceFile& file : analysed) {
    analyses.push_back(analyse_file_first(file, loaded.config, cli.strict, records));
  }
  // The files under the import roots can only settle classes still open.
  ModelClosure closure;
  add_records(closure, records);
  if (has_open_model_class(analyses, closure.members)) close_over_import_roots(closure, roots);
  const ProjectFacts project{std::move(closure.members)};

  std::vector<Diagnostic> findings;
  for (std::size_t i = 0; i < analysed.size(); ++i) {
    finish_file(analyses[i], analysed[i], loaded.config, cli.strict, project.qt_model_classes);
    findings.insert(findings.end(), std::make_move_iterator(analyses[i].findings.begin()),
                    std::make_move_iterator(analyses[i].findings.end()));
  }
  sort_diagnostics(findings);

  if (!write_report(render_report(findings, cli.json, cli.include_header))) {
    std::fprintf(stderr, "tolvar: cannot write the report: %s\n", std::strerror(errno));
    return 2;
  }
  return exit_status(findings, cli.strict, loaded.config.warnings_as_errors);
}

}  // namespace tolvar
