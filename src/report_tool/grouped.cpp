#include <algorithm>

#include "report_tool/formats.h"
#include "report_tool/paths.h"
#include "report_tool/tally.h"

namespace tolvar::report_tool {
namespace {

struct Style {
  bool color = false;
  std::string_view paint(std::string_view code) const { return color ? code : ""; }
};

constexpr std::string_view BOLD = "\x1b[1m";
constexpr std::string_view RED = "\x1b[1;31m";
constexpr std::string_view YELLOW = "\x1b[1;33m";
constexpr std::string_view CYAN = "\x1b[36m";
constexpr std::string_view GREEN = "\x1b[1;32m";
constexpr std::string_view RESET = "\x1b[0m";

// Text from files and paths reaches a terminal: control characters (an
// escape sequence could repaint the screen) become U+FFFD, one character
// each, so the caret still lines up. Tabs are kept.
void append_safe(std::string_view text, Output& out) {
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if ((value < 0x20 && byte != '\t') || value == 0x7F) {
      out.append("\xEF\xBF\xBD");
    } else {
      out.append(byte);
    }
  }
}

// Spaces up to the column, with the line's own tabs, so the caret sits
// under the character whatever the terminal's tab stops.
std::string caret_indent(std::string_view line, std::size_t byte_column) {
  std::string indent;
  for (const char byte : line.substr(0, byte_column - 1)) {
    if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80) continue;
    indent += byte == '\t' ? '\t' : ' ';
  }
  return indent;
}

void write_source(std::string_view line, const Columns& columns, const Style& style, Output& out) {
  out.append("      | ");
  append_safe(line, out);
  out.append("\n      | ");
  out.append(caret_indent(line, columns.bytes));
  out.append(style.paint(GREEN));
  out.append("^");
  out.append(style.paint(RESET));
  out.append("\n");
}

struct Located {
  const Finding* finding;
  std::optional<std::string_view> line;
  Columns columns;
  std::string position;  // "LINE:COLUMN", the column in characters
};

void write_finding(const Located& located, std::size_t position_width, const Style& style,
                   Output& out) {
  const Finding& finding = *located.finding;
  const bool error = finding.severity == Severity::Error;
  out.append("  ");
  out.append(located.position);
  out.append(std::string(position_width - located.position.size() + 2, ' '));
  out.append(style.paint(error ? RED : YELLOW));
  out.append(error ? "error  " : "warning");
  out.append(style.paint(RESET));
  out.append("  ");
  out.append(style.paint(CYAN));
  out.append(finding.rule->code);
  out.append(style.paint(RESET));
  out.append("  ");
  append_safe(finding.message, out);
  out.append("\n");
  if (located.columns.from_source) write_source(*located.line, located.columns, style, out);
}

// The file's findings with their positions lined up. The lines stay valid
// while `sources` holds this file.
void write_file(const FileFindings& file, const Style& style, SourceLines& sources, Output& out) {
  std::vector<Located> located;
  std::size_t width = 0;
  for (const Finding* finding : file.findings) {
    const std::optional<std::string_view> line = sources.line(finding->path, finding->line);
    const Columns columns = columns_of(line, finding->column);
    located.push_back({finding, line, columns,
                       std::to_string(finding->line) + ":" + std::to_string(columns.characters)});
    width = std::max(width, located.back().position.size());
  }
  out.append(style.paint(BOLD));
  append_safe(repository_path(file.path), out);
  out.append(style.paint(RESET));
  out.append("\n");
  for (const Located& entry : located) write_finding(entry, width, style, out);
  out.append("\n");
}

void write_recommendations(const Findings& findings, const Style& style, Output& out) {
  std::array<bool, RULE_COUNT> seen{};
  for (const Finding& finding : findings) seen[static_cast<std::size_t>(finding.rule->rule)] = true;
  if (std::none_of(seen.begin(), seen.end(), [](bool rule_seen) { return rule_seen; })) return;
  out.append(style.paint(BOLD));
  out.append("Recommendations");
  out.append(style.paint(RESET));
  out.append("\n");
  for (const RuleInfo& rule : RULE_TABLE) {
    if (!seen[static_cast<std::size_t>(rule.rule)]) continue;
    out.append("  " + std::string(rule.code) + " " + std::string(rule.name) + ": " +
               std::string(rule.recommendation) + "\n");
  }
  out.append("\n");
}

}  // namespace

void write_grouped(const Findings& findings, bool color, SourceLines& sources, Output& out) {
  const Style style{color};
  for (const FileFindings& file : group_by_file(findings)) write_file(file, style, sources, out);
  write_recommendations(findings, style, out);
  out.append(style.paint(BOLD));
  out.append(summary_line(tally(findings)));
  out.append(style.paint(RESET));
  out.append("\n");
}

}  // namespace tolvar::report_tool
