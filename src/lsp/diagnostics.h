// Findings as the protocol's diagnostics: where they lie in the editor's
// text, and the publishDiagnostics message of a document, written as text
// in one pass over the findings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lsp/document.h"
#include "lsp/protocol.h"
#include "rules/diagnostic.h"

namespace tolvar::lsp {

// Both ways of counting lines in one text: tolvar's (lines end at "\n", as
// tree-sitter counts rows) and the protocol's. Ranges are asked for in the
// findings' order: each column is counted on from the one before it on the
// same line, so many findings on one long line cost one walk of the line.
class TextLines {
 public:
  explicit TextLines(std::string_view text, PositionEncoding encoding = PositionEncoding::Utf16);
  // The byte offset where tolvar's line of the finding starts.
  std::size_t line_start_of(const Diagnostic& finding) const;
  // From the finding's start to the end of its line, in the encoding.
  Range range_of(const Diagnostic& finding);
  const LineIndex& protocol_lines() const { return protocol_lines_; }
  PositionEncoding encoding() const { return encoding_; }

 private:
  Position position_at(std::size_t offset);

  std::string_view text_;
  PositionEncoding encoding_;
  LineIndex feed_lines_;
  LineIndex protocol_lines_;
  // The last position counted, which the next one on its line goes on from,
  // and the end of that line, counted once.
  std::size_t counted_offset_ = 0;
  Position counted_{};
  std::optional<Position> line_end_;
};

// The rule's link into the rule reference under `docs_base`.
std::string rule_link(std::string_view docs_base, const RuleInfo& rule);

// What every diagnostic of a rule repeats, as JSON text: made once per
// message, not once per finding.
class RuleTexts {
 public:
  explicit RuleTexts(std::string_view docs_base);
  std::string_view of(Rule rule) const { return texts_[static_cast<std::size_t>(rule)]; }

 private:
  std::array<std::string, RULE_COUNT> texts_;
};

// Appends one diagnostic as JSON text.
void append_diagnostic(std::string& out, const Diagnostic& finding, const Range& range,
                       const RuleTexts& rules);

// The same as a JSON value, for the few diagnostics that a code action names.
json diagnostic_json(const Diagnostic& finding, const Range& range, const RuleTexts& rules);

// The findings' ranges in the text, in the findings' order.
std::vector<Range> ranges_of(std::string_view text, const std::vector<Diagnostic>& findings,
                             PositionEncoding encoding);

// A document's diagnostics as text, kept from one publication to the next:
// what precedes a diagnostic's range (its code, link, message and
// recommendation) is written once while a finding with that rule and
// message lasts, and findings that share both share it. An edit that keeps
// most findings writes only their ranges again.
class DiagnosticTexts {
 public:
  explicit DiagnosticTexts(std::string_view docs_base) : rules_(docs_base) {}
  // The diagnostics, comma-separated, with room for `room_after` more
  // bytes. The texts that no finding of this call used are let go once
  // they outnumber those used.
  void append_all(std::string& out, const std::vector<Diagnostic>& findings,
                  const std::vector<Range>& ranges, std::size_t room_after);

 private:
  struct Head {
    std::string text;
    std::uint64_t used = 0;  // the call that last used it
  };
  struct MessageHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view message) const {
      return std::hash<std::string_view>()(message);
    }
  };
  using Heads = std::unordered_map<std::string, Head, MessageHash, std::equal_to<>>;

  const std::string& head_of(const Diagnostic& finding);
  void let_go_of_unused();

  RuleTexts rules_;
  std::array<Heads, RULE_COUNT> heads_;  // by rule, then by message
  std::uint64_t call_ = 0;
  std::size_t used_ = 0;  // the heads that this call used
};

// The text of the document's publishDiagnostics notification.
std::string publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                                const std::vector<Range>& ranges, DiagnosticTexts& texts);
// The same, with the ranges and texts made for this one message.
std::string publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                                PositionEncoding encoding, std::string_view docs_base);

}  // namespace tolvar::lsp
