#include <algorithm>

#include "report_tool/formats.h"
#include "report_tool/paths.h"
#include "report_tool/tally.h"

namespace tolvar::report_tool {
namespace {

// By hand: escaping five characters needs no XML library. Control
// characters that XML 1.0 forbids become U+FFFD; in attributes, line breaks
// and tabs are written as references so that parsers keep them.
void append_xml(std::string_view text, bool attribute, Output& out) {
  for (const char byte : text) {
    switch (byte) {
      case '&':
        out.append("&amp;");
        break;
      case '<':
        out.append("&lt;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '"':
        out.append(attribute ? "&quot;" : "\"");
        break;
      case '\n':
      case '\t':
      case '\r':
        out.append(attribute ? "&#" + std::to_string(static_cast<int>(byte)) + ";"
                             : std::string(1, byte));
        break;
      default:
        if (static_cast<unsigned char>(byte) < 0x20) {
          out.append("\xEF\xBF\xBD");
        } else {
          out.append(byte);
        }
    }
  }
}

void append_attribute(std::string_view name, std::string_view value, Output& out) {
  out.append(" ");
  out.append(name);
  out.append("=\"");
  append_xml(value, true, out);
  out.append("\"");
}

std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

void write_finding(const Finding& finding, Output& out) {
  append_xml(std::string(repository_path(finding.path)) + ":" + std::to_string(finding.line) + ":" +
                 std::to_string(finding.column) + ": " + std::string(finding.rule->code) + " " +
                 std::string(finding.rule->name) + " [" +
                 std::string(severity_text(finding.severity)) + "]\n",
             false, out);
  append_xml(finding.message, false, out);
  append_xml("\nrecommendation: " + std::string(finding.rule->recommendation) + "\n", false, out);
}

// A file with findings is one failed test case: one failure (CI servers
// keep no more) whose text lists every finding.
void write_test_case(const FileFindings& file, Output& out) {
  std::size_t errors = 0;
  for (const Finding* finding : file.findings) errors += finding->severity == Severity::Error;
  const std::size_t warnings = file.findings.size() - errors;
  out.append("    <testcase");
  append_attribute("classname", "tolvar", out);
  append_attribute("name", repository_path(file.path), out);
  append_attribute("file", repository_path(file.path), out);
  out.append(">\n      <failure");
  append_attribute("message", counted(errors, "error") + ", " + counted(warnings, "warning"), out);
  append_attribute("type", errors > 0 ? "error" : "warning", out);
  out.append(">");
  for (std::size_t i = 0; i < file.findings.size(); ++i) {
    if (i > 0) out.append("\n");
    write_finding(*file.findings[i], out);
  }
  out.append("</failure>\n    </testcase>\n");
}

}  // namespace

// A clean run is one passing test case: CI steps fail on a report without
// tests.
void write_junit(const Findings& findings, Output& out) {
  const std::vector<FileFindings> files = group_by_file(findings);
  const std::string counts = " tests=\"" + std::to_string(std::max<std::size_t>(files.size(), 1)) +
                             "\" failures=\"" + std::to_string(files.size()) + "\" errors=\"0\"";
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.append("<testsuites name=\"tolvar\"" + counts + ">\n");
  out.append("  <testsuite name=\"tolvar\"" + counts + " skipped=\"0\">\n");
  if (files.empty()) out.append("    <testcase classname=\"tolvar\" name=\"no findings\"/>\n");
  for (const FileFindings& file : files) write_test_case(file, out);
  out.append("  </testsuite>\n</testsuites>\n");
}

}  // namespace tolvar::report_tool
