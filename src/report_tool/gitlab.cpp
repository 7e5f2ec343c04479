#include <nlohmann/json.hpp>

#include "report_tool/fingerprint.h"
#include "report_tool/formats.h"
#include "report_tool/paths.h"

namespace tolvar::report_tool {
namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json issue_of(const Finding& finding, const std::string& fingerprint) {
  return {
      {"type", "issue"},
      {"description", std::string(finding.rule->code) + " " + std::string(finding.message)},
      {"check_name", finding.rule->code},
      {"fingerprint", fingerprint},
      {"severity", finding.severity == Severity::Error ? "major" : "minor"},
      {"categories", {"Style"}},
      {"location", {{"path", repository_path(finding.path)}, {"lines", {{"begin", finding.line}}}}},
  };
}

}  // namespace

// One issue per line of a JSON array, written as each is made, so memory
// stays that of one issue however long the report.
void write_gitlab(const Findings& findings, SourceLines& sources, Output& out) {
  if (findings.empty()) {
    out.append("[]\n");
    return;
  }
  Fingerprints prints;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const std::string print = prints.of(finding, sources.line(finding.path, finding.line));
    out.append(i == 0 ? "[\n  " : ",\n  ");
    out.append(
        issue_of(finding, print).dump(-1, ' ', false, ordered_json::error_handler_t::replace));
  }
  out.append("\n]\n");
}

}  // namespace tolvar::report_tool
