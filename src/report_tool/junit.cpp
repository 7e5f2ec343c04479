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

void write_failure(const Finding& finding, Output& out) {
  const std::string_view path = repository_path(finding.path);
  out.append("      <failure");
  append_attribute("message", std::string(finding.rule->code) + " " + finding.message, out);
  append_attribute("type", finding.rule->code, out);
  out.append(">");
  append_xml(std::string(path) + ":" + std::to_string(finding.line) + ":" +
                 std::to_string(finding.column) + ": " + std::string(finding.rule->code) + " " +
                 std::string(finding.rule->name) + " [" +
                 std::string(severity_text(finding.severity)) + "]\n" + finding.message +
                 "\nrecommendation: " + std::string(finding.rule->recommendation),
             false, out);
  out.append("</failure>\n");
}

void write_test_case(const FileFindings& file, Output& out) {
  out.append("    <testcase");
  append_attribute("classname", "tolvar", out);
  append_attribute("name", repository_path(file.path), out);
  append_attribute("file", repository_path(file.path), out);
  out.append(">\n");
  for (const Finding* finding : file.findings) write_failure(*finding, out);
  out.append("    </testcase>\n");
}

}  // namespace

void write_junit(const Findings& findings, Output& out) {
  const std::vector<FileFindings> files = group_by_file(findings);
  const std::string counts = " tests=\"" + std::to_string(files.size()) + "\" failures=\"" +
                             std::to_string(findings.size()) + "\" errors=\"0\"";
  out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.append("<testsuites name=\"tolvar\"" + counts + ">\n");
  out.append("  <testsuite name=\"tolvar\"" + counts + " skipped=\"0\">\n");
  for (const FileFindings& file : files) write_test_case(file, out);
  out.append("  </testsuite>\n</testsuites>\n");
}

}  // namespace tolvar::report_tool
