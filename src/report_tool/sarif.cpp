#include <nlohmann/json.hpp>

#include "report/json_text.h"
#include "report/uri.h"
#include "report_tool/fingerprint.h"
#include "report_tool/formats.h"
#include "report_tool/paths.h"
#include "version.h"

namespace tolvar::report_tool {
namespace {

using ordered_json = nlohmann::ordered_json;

// Each rule and result is a small document dumped on its own and indented
// into place, so memory stays that of one result however long the report.
void write_indented(const ordered_json& value, std::string_view indent, Output& out) {
  const std::string text = value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
  out.append(indent);
  std::size_t from = 0;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    out.append(std::string_view(text).substr(from, at + 1 - from));
    out.append(indent);
    from = at + 1;
  }
  out.append(std::string_view(text).substr(from));
}

std::string sentence_of_name(std::string_view name) {
  std::string text(name);
  for (char& letter : text) {
    if (letter == '-') letter = ' ';
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

ordered_json rule_entry(const RuleInfo& rule, const std::string& docs_url) {
  ordered_json entry = {
      {"id", rule.code},
      {"name", rule.name},
      {"shortDescription", {{"text", sentence_of_name(rule.name)}}},
      {"fullDescription", {{"text", rule.recommendation}}},
      {"defaultConfiguration", {{"level", severity_text(rule.severity)}}},
  };
  if (!docs_url.empty()) entry["helpUri"] = uri_reference(docs_url + rule_reference_anchor(rule));
  return entry;
}

// A relative path is under the directory tolvar ran in; an absolute one is
// a file: URI of its own, which SARIF forbids to have a base.
ordered_json artifact_location(std::string_view path) {
  std::string uri = path_uri(path);
  if (uri.starts_with("file:")) return {{"uri", std::move(uri)}};
  return {{"uri", std::move(uri)}, {"uriBaseId", "%SRCROOT%"}};
}

ordered_json result_entry(const Finding& finding, const Columns& columns,
                          const std::string& fingerprint) {
  ordered_json region = {{"startLine", finding.line}, {"startColumn", columns.utf16_units}};
  ordered_json result = {
      {"ruleId", finding.rule->code},
      {"ruleIndex", static_cast<std::size_t>(finding.rule->rule)},
      {"level", severity_text(finding.severity)},
      {"message", {{"text", std::string(finding.message)}}},
      {"locations", ordered_json::array({{{"physicalLocation",
                                           {{"artifactLocation", artifact_location(finding.path)},
                                            {"region", region}}}}})},
      {"partialFingerprints", {{"tolvarFinding/v1", fingerprint}}},
  };
  // Without the source line the column could not be counted in UTF-16
  // units; it is the report's byte column, and the result says so.
  if (!columns.from_source) result["properties"] = {{"startColumnCountsBytes", true}};
  return result;
}

void write_rules(const std::string& docs_url, Output& out) {
  for (std::size_t i = 0; i < RULE_COUNT; ++i) {
    out.append(i == 0 ? "\n" : ",\n");
    write_indented(rule_entry(RULE_TABLE[i], docs_url), "            ", out);
  }
  out.append("\n");
}

void write_results(const Findings& findings, SourceLines& sources, Output& out) {
  Fingerprints prints;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    const std::optional<std::string_view> line = sources.line(finding.path, finding.line);
    const std::string print = prints.of(finding, line);
    out.append(i == 0 ? "\n" : ",\n");
    write_indented(result_entry(finding, columns_of(line, finding.column), print), "        ", out);
  }
  out.append(findings.empty() ? "" : "\n      ");
}

}  // namespace

void write_sarif(const Findings& findings, const std::string& docs_url, SourceLines& sources,
                 Output& out) {
  out.append(
      "{\n"
      "  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
      "  \"version\": \"2.1.0\",\n"
      "  \"runs\": [\n"
      "    {\n"
      "      \"tool\": {\n"
      "        \"driver\": {\n"
      "          \"name\": \"tolvar\",\n"
      "          \"version\": \"");
  out.append(VERSION);
  out.append("\",\n");
  // The rule reference tells what the tool checks; without one no address
  // is made up.
  if (!docs_url.empty()) {
    out.append("          \"informationUri\": ");
    out.append(json_string(uri_reference(docs_url)));
    out.append(",\n");
  }
  out.append("          \"rules\": [");
  write_rules(docs_url, out);
  out.append(
      "          ]\n"
      "        }\n"
      "      },\n"
      "      \"columnKind\": \"utf16CodeUnits\",\n"
      "      \"originalUriBaseIds\": {\n"
      "        \"%SRCROOT%\": {\n"
      "          \"description\": {\n"
      "            \"text\": \"The directory tolvar ran in; report paths are relative to it.\"\n"
      "          }\n"
      "        }\n"
      "      },\n"
      "      \"results\": [");
  write_results(findings, sources, out);
  out.append(
      "]\n"
      "    }\n"
      "  ]\n"
      "}\n");
}

}  // namespace tolvar::report_tool
