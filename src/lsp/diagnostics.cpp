#include "lsp/diagnostics.h"

#include <algorithm>

#include "report/uri.h"

namespace tolvar::lsp {

TextLines::TextLines(std::string_view text) : text_(text), protocol_lines_(text) {
  feed_line_starts_.push_back(0);
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    feed_line_starts_.push_back(at + 1);
}

std::size_t TextLines::offset_of(const Diagnostic& finding) const {
  const std::size_t line = std::min<std::size_t>(finding.line, feed_line_starts_.size()) - 1;
  return std::min(text_.size(), feed_line_starts_[line] + finding.column - 1);
}

Range TextLines::range_of(const Diagnostic& finding, PositionEncoding encoding) const {
  const std::size_t start = offset_of(finding);
  const std::size_t line = protocol_lines_.line_of(start);
  const std::size_t line_end =
      protocol_lines_.start(line) + protocol_lines_.content(text_, line).size();
  return Range{position_of(text_, protocol_lines_, start, encoding),
               position_of(text_, protocol_lines_, std::max(start, line_end), encoding)};
}

std::string rule_link(std::string_view docs_base, const RuleInfo& rule) {
  std::string link(docs_base.substr(0, docs_base.find('#')));
  return uri_reference(link + rule_reference_anchor(rule));
}

json diagnostic_json(const Diagnostic& finding, const Range& range, std::string_view docs_base) {
  const RuleInfo& rule = finding.info();
  std::string message(finding.message.text());
  message.append("\n").append(rule.recommendation);
  return json{
      {"range", range_json(range)}, {"severity", rule.severity == Severity::Error ? 1 : 2},
      {"code", rule.code},          {"codeDescription", {{"href", rule_link(docs_base, rule)}}},
      {"source", "tolvar"},         {"message", std::move(message)},
  };
}

json publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                         PositionEncoding encoding, std::string_view docs_base) {
  json diagnostics = json::array();
  if (!findings.empty()) {
    const TextLines lines(document.file.text);
    for (const Diagnostic& finding : findings) {
      diagnostics.push_back(diagnostic_json(finding, lines.range_of(finding, encoding), docs_base));
    }
  }
  return notification(
      "textDocument/publishDiagnostics",
      json{{"uri", document.uri}, {"version", document.version}, {"diagnostics", diagnostics}});
}

}  // namespace tolvar::lsp
