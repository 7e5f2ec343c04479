#include "lsp/diagnostics.h"

#include <algorithm>

#include "lsp/json_text.h"
#include "report/uri.h"

namespace tolvar::lsp {
namespace {

void append_position(std::string& out, Position position) {
  out += "{\"character\":";
  append_json_number(out, position.character);
  out += ",\"line\":";
  append_json_number(out, position.line);
  out += '}';
}

}  // namespace

TextLines::TextLines(std::string_view text, PositionEncoding encoding)
    : text_(text),
      encoding_(encoding),
      feed_lines_(text, LineBreaks::Feed),
      protocol_lines_(text, LineBreaks::Any) {}

std::size_t TextLines::line_start_of(const Diagnostic& finding) const {
  const std::size_t line = std::min<std::size_t>(finding.line, feed_lines_.count()) - 1;
  return std::min(text_.size(), feed_lines_.start(line));
}

std::size_t TextLines::offset_of(const Diagnostic& finding) const {
  return std::min(text_.size(), line_start_of(finding) + finding.column - 1);
}

Position TextLines::position_at(std::size_t offset) {
  const std::size_t line = protocol_lines_.line_of(offset);
  const bool goes_on = counted_.line == line && counted_offset_ <= offset &&
                       counted_offset_ >= protocol_lines_.start(line);
  if (!line_end_ || line_end_->line != line) line_end_.reset();
  const std::size_t from = goes_on ? counted_offset_ : protocol_lines_.start(line);
  const std::uint32_t before = goes_on ? counted_.character : 0;
  counted_ = Position{static_cast<std::uint32_t>(line),
                      before + units_between(text_, from, offset, encoding_)};
  counted_offset_ = offset;
  return counted_;
}

Range TextLines::range_of(const Diagnostic& finding) {
  const std::size_t start = offset_of(finding);
  const std::size_t line = protocol_lines_.line_of(start);
  const std::size_t line_end = protocol_lines_.start(line) + protocol_lines_.content(line).size();
  const Position from = position_at(start);
  // The line's end is counted once, without moving the cursor: the next
  // finding on the line starts before it.
  if (start >= line_end) return Range{from, from};
  if (!line_end_) {
    line_end_ =
        Position{from.line, from.character + units_between(text_, start, line_end, encoding_)};
  }
  return Range{from, *line_end_};
}

std::string rule_link(std::string_view docs_base, const RuleInfo& rule) {
  std::string link(docs_base.substr(0, docs_base.find('#')));
  return uri_reference(link + rule_reference_anchor(rule));
}

RuleTexts::RuleTexts(std::string_view docs_base) {
  for (const RuleInfo& rule : RULE_TABLE) {
    std::string& text = texts_[static_cast<std::size_t>(rule.rule)];
    text = "\"code\":";
    append_json_string(text, rule.code);
    text += ',';
    if (docs_base.empty()) continue;  // no rule reference to link to
    text += "\"codeDescription\":{\"href\":";
    append_json_string(text, rule_link(docs_base, rule));
    text += "},";
  }
}

void append_diagnostic(std::string& out, const Diagnostic& finding, const Range& range,
                       const RuleTexts& rules) {
  const RuleInfo& rule = finding.info();
  out += '{';
  out += rules.of(finding.rule);
  // The message and the recommendation as one string, without a copy.
  out += "\"message\":\"";
  append_json_escaped(out, finding.message.text());
  out += "\\n";
  append_json_escaped(out, rule.recommendation);
  out += "\",\"range\":{\"end\":";
  append_position(out, range.end);
  out += ",\"start\":";
  append_position(out, range.start);
  out += "},\"severity\":";
  out += rule.severity == Severity::Error ? '1' : '2';
  out += ",\"source\":\"tolvar\"}";
}

json diagnostic_json(const Diagnostic& finding, const Range& range, const RuleTexts& rules) {
  std::string text;
  append_diagnostic(text, finding, range, rules);
  return json::parse(text, nullptr, false);
}

namespace {

// About the size of the diagnostics' text, so that the text is allocated
// once rather than doubled while it grows (a copy of it all each time).
std::size_t estimated_size(const std::vector<Diagnostic>& findings, const RuleTexts& rules) {
  constexpr std::size_t FIXED = 160;  // the keys, four numbers and the punctuation
  std::size_t size = 0;
  for (const Diagnostic& finding : findings) {
    size += FIXED + rules.of(finding.rule).size() + finding.message.text().size() +
            finding.info().recommendation.size();
  }
  return size + size / 16;
}

}  // namespace

std::string publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                                PositionEncoding encoding, std::string_view docs_base) {
  const RuleTexts rules(docs_base);
  std::string text;
  text.reserve(estimated_size(findings, rules) + document.uri.size() + 160);
  text += "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",";
  text += "\"params\":{\"diagnostics\":[";
  if (!findings.empty()) {
    TextLines lines(document.file.text, encoding);
    for (const Diagnostic& finding : findings) {
      append_diagnostic(text, finding, lines.range_of(finding), rules);
      text += ',';
    }
    text.pop_back();
  }
  text += "],\"uri\":";
  append_json_string(text, document.uri);
  text += ",\"version\":";
  append_json_number(text, document.version);
  text += "}}";
  return text;
}

}  // namespace tolvar::lsp
