#include "cli/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/project.h"
#include "analysis/run_settings.h"
#include "command_line/command_line.h"
#include "report/exit_status.h"
#include "report/report.h"
#include "rules/diagnostic.h"
#include "source/discovery.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// The findings of every analysed file, in no particular order.
std::vector<Diagnostic> analyse_project(const std::vector<SourceFile>& analysed, Project& project) {
  std::vector<Diagnostic> findings;
  project.analyse_files(analysed, [&](std::size_t, FileAnalysis& analysis,
                                      std::optional<SyntaxTree>, const ProjectView&) {
    findings.insert(findings.end(), std::make_move_iterator(analysis.findings.begin()),
                    std::make_move_iterator(analysis.findings.end()));
  });
  return findings;
}

ReportForm report_form(const Cli& cli) {
  if (cli.json) return ReportForm::Json;
  return cli.include_header ? ReportForm::TextWithHeader : ReportForm::Text;
}

}  // namespace

int run(int argc, const char* const* argv) {
  const auto parsed = parse_command_line(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return early->status;
  const Cli& cli = std::get<Cli>(parsed);

  RunSettings settings = run_settings(cli.config, cli.strict);
  const std::vector<SourceFile> analysed = read_named_paths(cli.paths);
  Project project(std::move(settings.project));

  std::vector<Diagnostic> findings = analyse_project(analysed, project);
  sort_diagnostics(findings);

  if (!write_report_to_standard_output(findings, report_form(cli))) {
    std::fprintf(stderr, "tolvar: cannot write the report: %s\n", std::strerror(errno));
    return 2;
  }
  return exit_status(findings, settings.warnings);
}

}  // namespace tolvar
