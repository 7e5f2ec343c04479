// A real code base end to end: this machine's Python standard library, whose
// test folder holds deliberately broken and oddly encoded files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "analysis/analysis.h"
#include "reference/file_analysis.h"
#include "source/discovery.h"
#include "source/syntax_tree.h"
#include "support/analyse.h"
#include "support/python_stdlib.h"
#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// The cannot-read lines that a strict UTF-8 decoder predicts, sorted.
std::set<std::string> expected_unreadable(const std::vector<std::string>& paths) {
  std::string command =
      "python3 -c 'import os,sys\n"
      "for top in sys.argv[1:]:\n"
      "  walk = os.walk(top) if os.path.isdir(top) else [(os.path.dirname(top), [], "
      "[os.path.basename(top)])]\n"
      "  for d, dirs, names in walk:\n"
      "    dirs[:] = [x for x in dirs if x not in "
      "(\"env\",\".git\",\"venv\",\".venv\",\"dist\",\".tox\",\"build\",\"__pycache__\",\".mypy_"
      "cache\",\"node_modules\",\".pytest_cache\")]\n"
      "    for n in names:\n"
      "      p = os.path.join(d, n)\n"
      "      if (n.endswith(\".py\") or not os.path.isdir(top)) and os.path.isfile(p) and not "
      "os.path.islink(p) or p == top:\n"
      "        try: open(p, \"rb\").read().decode(\"utf-8\")\n"
      "        except UnicodeDecodeError: print(\"tolvar: cannot read \" + p + \": stream did not "
      "contain valid UTF-8\")\n"
      "'";
  for (const std::string& path : paths) command += " '" + path + "'";
  const auto lines = lines_of(command_output(command));
  return {lines.begin(), lines.end()};
}

std::string text_entry(const nlohmann::json& finding) {
  return finding["path"].get<std::string>() + ":" + std::to_string(finding["line"].get<int>()) +
         ":" + std::to_string(finding["column"].get<int>()) + ": " +
         finding["code"].get<std::string>() + " - " + finding["message"].get<std::string>() + " [" +
         finding["severity"].get<std::string>() +
         "]\n  recommendation: " + finding["recommendation"].get<std::string>() + "\n";
}

TEST(StandardLibrary, WholeRunIsCompleteRepeatableAndConsistent) {
  const std::vector<std::string> paths = stdlib_paths();
  if (paths.empty()) GTEST_SKIP() << "no Python standard library found with python3 sysconfig";

  const RunResult text = run_tolvar(paths);
  const RunResult again = run_tolvar(paths);
  std::vector<std::string> json_args = paths;
  json_args.push_back("--json");
  const RunResult json = run_tolvar(json_args);

  ASSERT_TRUE(text.status == 0 || text.status == 2) << text.status;
  const auto err_lines = lines_of(text.err);
  EXPECT_EQ(std::set<std::string>(err_lines.begin(), err_lines.end()), expected_unreadable(paths));
  EXPECT_EQ(again.out, text.out);
  EXPECT_EQ(again.err, text.err);
  EXPECT_EQ(json.status, text.status);

  const auto report = nlohmann::json::parse(json.out);
  std::string rendered;
  for (const auto& finding : report) rendered += text_entry(finding);
  EXPECT_EQ(rendered, text.out);
  EXPECT_GT(report.size(), 0u);
}

std::string records_summary(const ProjectRecords& records, const FileFacts& facts) {
  std::string summary;
  for (const ClassRecord& record : records.classes) {
    summary += "class " + record.name;
    for (const std::string& base : record.bases) summary += " " + base;
    summary += "\n";
  }
  for (const ImportAlias& alias : records.aliases)
    summary += alias.name + " as " + alias.alias + "\n";
  std::set<std::string> sorted(facts.widget_classes.begin(), facts.widget_classes.end());
  for (const auto& [name, type] : facts.return_types) sorted.insert(name + " -> " + type);
  for (const std::string& line : sorted) summary += line + "\n";
  return summary;
}

// The walks pass over the inside of expressions that cannot hold what they
// look for; on real code that must change no finding and no fact.
TEST(StandardLibrary, PassingOverExpressionsChangesNothing) {
  std::vector<std::string> files;
  for (const std::string& path : stdlib_paths()) {
    for (std::string& file : collect_python_files(path)) files.push_back(std::move(file));
  }
  if (files.empty()) GTEST_SKIP() << "no Python standard library found with python3 sysconfig";
  Config config;
  config.docstring_convention = "mkdocs";
  const ProjectFacts project{{"QAbstractItemModel"}};
  const EnabledRules enabled = rules_enabled_by(config);
  const AnalysisSettings settings{config, enabled};
  for (const SourceFile& file : read_source_files(files, ReadFailures::Ignore)) {
    EXPECT_EQ(summarize(analyse_file(file, settings, project, Reach::Needed)),
              summarize(analyse_file(file, settings, project, Reach::EveryNode)))
        << file.path;
    const auto tree = parse_source(file.text);
    if (!tree) continue;
    ProjectRecords needed, every;
    const FileFacts needed_facts =
        collect_facts_and_records(root_node(*tree), file.text, needed, Reach::Needed);
    const FileFacts every_facts =
        collect_facts_and_records(root_node(*tree), file.text, every, Reach::EveryNode);
    EXPECT_EQ(records_summary(needed, needed_facts), records_summary(every, every_facts))
        << file.path;
  }
}

}  // namespace
}  // namespace tolvar::testing
