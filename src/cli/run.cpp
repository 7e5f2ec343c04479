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

  // The project files are the analysed files followed by the extra files;
  // the analysed texts are shared rather than copied.
  const std::vector<SourceFile> extra = discover(roots, ReadFailures::Ignore);
  const ProjectFacts project = gather_project_facts(analysed, extra);

  std::vector<Diagnostic> findings;
  for (const SourceFile& file : analysed) {
    std::vector<Diagnostic> file_findings = analyse_file(file, loaded.config, cli.strict, project);
    findings.insert(findings.end(), std::make_move_iterator(file_findings.begin()),
                    std::make_move_iterator(file_findings.end()));
  }
  sort_diagnostics(findings);

  if (!write_report(render_report(findings, cli.json, cli.include_header))) {
    std::fprintf(stderr, "tolvar: cannot write the report: %s\n", std::strerror(errno));
    return 2;
  }
  return exit_status(findings, cli.strict, loaded.config.warnings_as_errors);
}

}  // namespace tolvar
