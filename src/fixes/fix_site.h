// Where a fix generator looks (the finding in its parsed text) and what the
// generators share: finding the node the finding was reported at, and the
// layout questions that decide whether an edit is exact.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "facts/module_imports.h"
#include "fixes/fix.h"
#include "fixes/text_memo.h"
#include "rules/diagnostic.h"
#include "source/node_kinds.h"

namespace tolvar {

// Where a generator looks: the parsed text and the finding, and what
// generators keep about the text between its findings.
struct FixSite {
  std::string_view source;
  TSNode root;
  const Diagnostic& finding;
  const Config& config;
  TextMemo& memo;
  const ProjectImports* project_imports = nullptr;        // when gathered
  std::vector<ImportRun>* later_import_checks = nullptr;  // while they are gathered
};

// The edits of a finding's fix, or nothing.
using FixGenerator = std::optional<Fix> (*)(const FixSite& site);

// Whether a generator offers a fix for the finding, told without its edits.
using FixOffer = bool (*)(const FixSite& site);

// The node the finding was reported at, when it is of this kind: the one
// with exactly the finding's bytes and kind.
std::optional<TSNode> node_at_finding(const FixSite& site, NodeKind kind);

// Whether the subtree holds a comment, an error or a missing node.
bool holds_comment_or_error(TSNode node);

// Whether the node starts and ends on one line.
bool on_one_line(TSNode node);

// The kind of the nearest enclosing function, class, lambda or module.
NodeKind enclosing_scope_kind(TSNode node);

// The bytes of the node's whole lines, from the line's first byte to just
// past its line feed, when only blanks stand before the node on its first
// line and only blanks after it on its last line (a line ending kept as the
// file has it).
std::optional<Edit> whole_lines_of(TSNode node, std::string_view source);

// The same for the bytes [start, end).
std::optional<Edit> whole_lines_between(std::uint32_t start, std::uint32_t end,
                                        std::string_view source);

// The first byte of the blank lines (blanks only) directly above the line
// that starts at `line`, none of them starting before `floor`.
std::uint32_t blank_lines_above(std::string_view source, std::uint32_t line, std::uint32_t floor);

// Just past the blank lines directly below, from the line that starts at
// `line`, none of them ending past `ceiling`.
std::uint32_t blank_lines_below(std::string_view source, std::uint32_t line, std::uint32_t ceiling);

}  // namespace tolvar
