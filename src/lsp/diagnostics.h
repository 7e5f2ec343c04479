// Findings as the protocol's diagnostics: where they lie in the editor's
// text, and the publishDiagnostics message of a document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lsp/document.h"
#include "lsp/protocol.h"
#include "rules/diagnostic.h"

namespace tolvar::lsp {

// Both ways of counting lines in one text: tolvar's (lines end at "\n", as
// tree-sitter counts rows) and the protocol's.
class TextLines {
 public:
  explicit TextLines(std::string_view text);
  // The byte offset of a finding's line and byte column.
  std::size_t offset_of(const Diagnostic& finding) const;
  // From the finding's start to the end of its line, in the encoding.
  Range range_of(const Diagnostic& finding, PositionEncoding encoding) const;
  const LineStarts& protocol_lines() const { return protocol_lines_; }

 private:
  std::string_view text_;
  std::vector<std::size_t> feed_line_starts_;
  LineStarts protocol_lines_;
};

// The link to a rule's section of the rule reference under `docs_base`.
std::string rule_link(std::string_view docs_base, const RuleInfo& rule);

json diagnostic_json(const Diagnostic& finding, const Range& range, std::string_view docs_base);

json publish_diagnostics(const Document& document, const std::vector<Diagnostic>& findings,
                         PositionEncoding encoding, std::string_view docs_base);

}  // namespace tolvar::lsp
