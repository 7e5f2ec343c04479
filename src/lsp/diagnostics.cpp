/*
 * Turns findings into the JSON text of LSP diagnostics. Ranges come first, from one TextLines that
 * carries its last counted position on to the next finding. Each diagnostic is then joined from a
 * head that stops right after the "range" key and a tail that supplies the value and closes the
 * object, so neither half is valid JSON alone. DiagnosticTexts keeps heads between publications,
 * stamped with the number of the call that last used them.
 */
#include "lsp/diagnostics.h"

#include <algorithm>

#include "report/json_text.h"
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

Position TextLines::position_at(std::size_t offset) {
  const std::size_t line = protocol_lines_.line_of(offset);
  // Counting resumes only from a position on this line at or before the offset. If the line starts
  // at byte 100 and byte 110 was character 10, byte 130 of ASCII text adds 20 units and gives 30;
  // an earlier byte is counted from the line's start.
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
  const std::size_t start = finding.node.start;
  const std::size_t line = protocol_lines_.line_of(start);
  const std::size_t line_end = protocol_lines_.start(line) + protocol_lines_.content(line).size();
  const Position from = position_at(start);
  // The line's end is counted once, without moving the cursor: the next
  // finding on the line starts before it.
  if (start >= line_end) return Range{from, from};
  // position_at has just dropped an end that belonged to another line, so one still held here is
  // this line's.
  if (!line_end_) {
    line_end_ =
        Position{from.line, from.character + units_between(text_, start, line_end, encoding_)};
  }
  return Range{from, *line_end_};
}

std::string rule_link(std::string_view docs_base, const RuleInfo& rule) {
  // A URI has one fragment, so the base's own is cut off; without a '#', find gives npos and the
  // whole base stays.
  std::string link(docs_base.substr(0, docs_base.find('#')));
  return uri_reference(link + rule_reference_anchor(rule));
}

RuleTexts::RuleTexts(std::string_view docs_base) {
  for (const RuleInfo& rule : RULE_TABLE) {
    std::string& text = texts_[static_cast<std::size_t>(rule.rule)];
    text = "\"code\":";
    append_json_string(text, rule.code);
    // The text ends in a comma with or without a link, because append_head writes the message key
    // straight after it.
    text += ',';
    if (docs_base.empty()) continue;  // no rule reference to link to
    text += "\"codeDescription\":{\"href\":";
    append_json_string(text, rule_link(docs_base, rule));
    text += "},";
  }
}

namespace {

// What precedes the diagnostic's range.
void append_head(std::string& out, const Diagnostic& finding, const RuleTexts& rules) {
  out += '{';
  out += rules.of(finding.rule);
  // The message and the recommendation as one string, without a copy.
  out += "\"message\":\"";
  append_json_escaped(out, finding.message.text());
  // The two characters of the JSON escape, since a raw line feed is not allowed inside a JSON
  // string.
  out += "\\n";
  append_json_escaped(out, finding.info().recommendation);
  out += "\",\"range\":";
}

// The range and what follows it.
void append_tail(std::string& out, const Diagnostic& finding, const Range& range) {
  out += "{\"end\":";
  append_position(out, range.end);
  out += ",\"start\":";
  append_position(out, range.start);
  out += "},\"severity\":";
  out += finding.severity() == Severity::Error ? '1' : '2';
  out += ",\"source\":\"tolvar\"}";
}

// At least the keys, four numbers and the punctuation after a diagnostic's
// head.
constexpr std::size_t TAIL_SIZE = 128;

// The notification around its diagnostics.
void append_opening(std::string& text) {
  text += "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",";
  text += "\"params\":{\"diagnostics\":[";
}
void append_closing(std::string& text, const Document& document) {
  text += "],\"uri\":";
  append_json_string(text, document.uri);
  text += ",\"version\":";
  append_json_number(text, document.version);
  text += "}}";
}

}  // namespace

void append_diagnostic(std::string& out, const Diagnostic& finding, const Range& range,
                       const RuleTexts& rules) {
  append_head(out, finding, rules);
  append_tail(out, finding, range);
}

json diagnostic_json(const Diagnostic& finding, const Range& range, const RuleTexts& rules) {
  std::string text;
  append_diagnostic(text, finding, range, rules);
  // With exceptions off, text that does not parse gives a discarded value instead of a throw.
  return json::parse(text, nullptr, false);
}

std::vector<Range> ranges_of(std::string_view text, const std::vector<Diagnostic>& findings,
                             PositionEncoding encoding) {
  std::vector<Range> ranges;
  if (findings.empty()) return ranges;
  ranges.reserve(findings.size());
  TextLines lines(text, encoding);
  for (const Diagnostic& finding : findings) ranges.push_back(lines.range_of(finding));
  return ranges;
}

const std::string& DiagnosticTexts::head_of(const Diagnostic& finding) {
  Heads& heads = heads_[static_cast<std::size_t>(finding.rule)];
  auto found = heads.find(finding.message.text());
  if (found == heads.end()) {
    found = heads.emplace(std::string(finding.message.text()), Head{}).first;
    append_head(found->second.text, finding, rules_);
  }
  // Counts a head once per call, however many findings share it. A new head's stamp is 0, which
  // differs from call_ because append_all raises that first.
  if (found->second.used != call_) ++used_;
  found->second.used = call_;
  return found->second.text;
}

void DiagnosticTexts::let_go_of_unused() {
  std::size_t kept = 0;
  for (const Heads& heads : heads_) kept += heads.size();
  // With 10 heads used, up to 84 are kept; an 85th triggers a sweep down to those 10.
  if (kept <= 2 * used_ + 64) return;
  for (Heads& heads : heads_) {
    std::erase_if(heads, [&](const auto& entry) { return entry.second.used != call_; });
  }
}

void DiagnosticTexts::append_all(std::string& out, const std::vector<Diagnostic>& findings,
                                 const std::vector<Range>& ranges, std::size_t room_after) {
  ++call_;
  used_ = 0;
  // The heads first, so that the text is allocated once rather than
  // doubled while it grows (a copy of it all each time).
  std::vector<const std::string*> heads;
  heads.reserve(findings.size());
  std::size_t size = 0;
  for (const Diagnostic& finding : findings) {
    // Adding heads leaves these pointers valid, as a rehash of an unordered_map does not move its
    // elements. Erasing would not, so unused heads go only after the text is written.
    heads.push_back(&head_of(finding));
    size += heads.back()->size() + TAIL_SIZE;
  }
  out.reserve(out.size() + size + room_after);
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (i > 0) out += ',';
    out += *heads[i];
    // The ranges must match the findings in number and order; nothing here checks it.
    append_tail(out, findings[i], ranges[i]);
  }
  let_go_of_unused();
}

std::string publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                                const std::vector<Range>& ranges, DiagnosticTexts& texts) {
  std::string closing;
  // Written first so that its length can be part of the one reservation in append_all.
  append_closing(closing, document);
  std::string text;
  append_opening(text);
  texts.append_all(text, findings, ranges, closing.size());
  text += closing;
  return text;
}

std::string publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                                PositionEncoding encoding, std::string_view docs_base) {
  DiagnosticTexts texts(docs_base);
  return publish_diagnostics(document, findings, ranges_of(document.file.text, findings, encoding),
                             texts);
}

}  // namespace tolvar::lsp
