// libFuzzer target: one in-memory file through parsing, the project facts,
// the rule walk, every rule and both report forms. The first two bytes pick
// the configuration switches and the path; the rest is the file's text.
// Split at its form feeds, the text is also a project whose first piece is
// analysed and whose other pieces lie under an import root.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "facts/contributing_files.h"
#include "reference/file_analysis.h"
#include "reference/qt_model_closure.h"
#include "reference/report_text.h"
#include "report/report.h"
#include "rules/diagnostic.h"
#include "rules/emission.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace {

using namespace tolvar;

constexpr const char* PATHS[] = {"src/app.py",
                                 "tests/test_app.py",
                                 "latest.py",
                                 ("dir/\xFF"
                                  "bad.py"),
                                 "a\"b\\c\t.py",
                                 "x\ny.py",
                                 "contest/m.py",
                                 "Test.py"};

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

Config config_from(std::uint8_t switches) {
  Config config;
  config.tol002_skip_private_definitions = (switches & 1) != 0;
  config.docstring_convention = (switches & 2) != 0 ? "MkDocs" : "google";
  if ((switches & 4) != 0) config.rules["TOL-010"] = false;
  config.warnings_as_errors = (switches & 8) != 0;
  return config;
}

// Every finding must point inside the file: an existing line, and a column
// no further than one past that line's last byte.
void check_positions(const std::vector<Diagnostic>& findings, std::string_view text) {
  std::vector<std::size_t> line_lengths;
  std::size_t start = 0;
  for (;;) {
    const std::size_t feed = text.find('\n', start);
    line_lengths.push_back((feed == std::string_view::npos ? text.size() : feed) - start);
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  for (const Diagnostic& d : findings) {
    if (d.line == 0 || d.line > line_lengths.size()) broken("line inside the file");
    if (d.column == 0 || d.column > line_lengths[d.line - 1] + 1) broken("column inside the line");
  }
}

struct Outcome {
  std::vector<Diagnostic> findings;
  std::string text;
  std::string json;
};

Outcome analyse(const SourceFile& file, const AnalysisSettings& settings, ReportForm text_form) {
  // The run's design: one parse, the project checks' notes decided after
  // the Qt model classes are closed.
  ProjectRecords records;
  FileAnalysis analysis = analyse_file_first(file, settings, records);
  const ProjectFacts project{close_qt_model_classes(records)};
  finish_file(analysis, file, settings, ProjectView{project.qt_model_classes});
  Outcome outcome;
  outcome.findings = std::move(analysis.findings);
  sort_diagnostics(outcome.findings);
  // The same findings must come from a walk that visits every node, its
  // notes decided with the same classes.
  std::vector<Diagnostic> upfront = analyse_file(file, settings, project, Reach::EveryNode);
  sort_diagnostics(upfront);
  outcome.text = render_report(outcome.findings, text_form);
  outcome.json = render_report(outcome.findings, ReportForm::Json);
  if (render_report(upfront, ReportForm::Json) != outcome.json) {
    broken("passing over expressions = every node");
  }
  return outcome;
}

void append_records(std::string_view text, ProjectRecords& records) {
  const auto tree = parse_source(text);
  if (tree) collect_classes_and_aliases(root_node(*tree), text, records);
}

// Parsing only the import-root files that hold a searched name must give
// the Qt model classes of parsing every file.
void check_contributing_files(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t feed = text.find('\f'); feed != std::string_view::npos; feed = text.find('\f')) {
    pieces.push_back(text.substr(0, feed));
    text.remove_prefix(feed + 1);
  }
  pieces.push_back(text);
  ProjectRecords analysed, every_file;
  append_records(pieces[0], analysed);
  for (std::string_view piece : pieces) append_records(piece, every_file);
  ModelClosure closure;
  add_records(closure, analysed);
  close_over_extra_files(closure, pieces.size() - 1, [&](std::size_t index, std::string& piece) {
    piece = pieces[index + 1];
    return true;
  });
  if (closure.members != close_qt_model_classes(every_file)) {
    broken("searched import roots = every file parsed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t switches = data[0];
  const char* path = PATHS[data[1] % std::size(PATHS)];
  // Analysed files are valid UTF-8 by the time they are parsed.
  const std::string text =
      to_text_lossy(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  const SourceFile file{path, text};
  const Config config = config_from(switches);
  const bool strict = (switches & 16) != 0;
  const EnabledRules enabled = strict ? every_rule() : rules_enabled_by(config);
  const AnalysisSettings settings{config, enabled};
  const ReportForm text_form = (switches & 32) != 0 ? ReportForm::TextWithHeader : ReportForm::Text;
  const Outcome first = analyse(file, settings, text_form);
  check_positions(first.findings, text);

  const auto parsed = nlohmann::ordered_json::parse(first.json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) broken("JSON report is a JSON array");
  // The streamed report is what a JSON document of it would dump.
  if (parsed.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n" !=
      first.json) {
    broken("streamed JSON = the dump of its document");
  }
  if (parsed.size() != first.findings.size()) broken("one JSON object per finding");
  std::size_t entries = 0;
  for (std::size_t at = first.text.find(": TOL-"); at != std::string::npos;
       at = first.text.find(": TOL-", at + 1)) {
    ++entries;
  }
  if (entries != first.findings.size()) broken("one text entry per finding");

  const Outcome second = analyse(file, settings, text_form);
  if (second.text != first.text || second.json != first.json) broken("same input, same output");

  check_contributing_files(text);
  return 0;
}
