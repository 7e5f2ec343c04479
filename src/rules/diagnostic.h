// One finding: only what varies between findings is held here. The path is
// shared by every finding of its file, the code, name, severity and
// recommendation come from the rule's row, and a message that a check fixes
// in its code is not copied.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/rule_table.h"
#include "source/node_kinds.h"

namespace tolvar {

// A finding's message: a text fixed in the program, or one made for it.
class Message {
 public:
  // Fixed texts (string literals and constants) read as messages; the text
  // must outlive the finding.
  Message(std::string_view fixed) : text_(fixed) {}  // NOLINT(google-explicit-constructor)
  Message(const char* fixed) : text_(fixed) {}       // NOLINT(google-explicit-constructor)
  explicit Message(std::string made)
      : made_(std::make_shared<const std::string>(std::move(made))), text_(*made_) {}

  std::string_view text() const { return text_; }

 private:
  std::shared_ptr<const std::string> made_;
  std::string_view text_;
};

// The node a finding was reported at: its bytes [start, end) and its kind,
// which tell it apart from the nodes that share its start (a call and the
// call it calls, a statement and its only expression).
struct FindingNode {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  NodeKind kind = NodeKind::Other;

  bool operator==(const FindingNode&) const = default;
};

inline FindingNode finding_node_of(TSNode node) {
  return {ts_node_start_byte(node), ts_node_end_byte(node), kind_of(node)};
}

struct Diagnostic {
  // The file's path as text (invalid UTF-8 as U+FFFD).
  std::shared_ptr<const std::string> path;
  std::uint32_t line;    // from 1
  std::uint32_t column;  // from 1, in bytes
  FindingNode node;
  Rule rule;
  Message message;

  std::string_view path_text() const { return *path; }
  const RuleInfo& info() const { return rule_info(rule); }
  std::string_view code() const { return info().code; }
  Severity severity() const { return info().severity; }
};

// The report's order: a stable sort by path bytes, line, column and code, so
// findings with equal keys keep their emission order.
void sort_diagnostics(std::vector<Diagnostic>& findings);

// Whether a run with warnings only fails (--strict or warnings_as_errors).
enum class WarningsFail : std::uint8_t { No, Yes };

}  // namespace tolvar
