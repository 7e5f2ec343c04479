#include "analysis/incremental_analysis.h"

#include <algorithm>
#include <iterator>

#include "analysis/rule_pass.h"
#include "rules/walk.h"
#include "source/node_kinds.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

std::vector<TSNode> children_of(TSNode root) {
  std::vector<TSNode> children;
  children.reserve(ts_node_child_count(root));
  for_each_child(root, [&](TSNode child) { children.push_back(child); });
  return children;
}

std::uint32_t moved(std::uint32_t value, std::int64_t by) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + by);
}

void move_node(FindingNode& node, std::int64_t by) {
  node.start = moved(node.start, by);
  node.end = moved(node.end, by);
}

// Whether the statement has lines of its own: a finding's suppression
// comment on its line, or a line shared through ";", would otherwise tie it
// to a neighbour.
bool owns_its_lines(const std::vector<TSNode>& children, std::size_t at) {
  const std::uint32_t start = ts_node_start_point(children[at]).row;
  const std::uint32_t end = ts_node_end_point(children[at]).row;
  const bool apart_before = at == 0 || ts_node_end_point(children[at - 1]).row < start;
  const bool apart_after =
      at + 1 == children.size() || end < ts_node_start_point(children[at + 1]).row;
  return apart_before && apart_after;
}

// Whether the edit and the structural changes lie within the node.
bool holds_edit(TSNode node, const EditedSpan& edit) {
  const std::uint32_t start = ts_node_start_byte(node);
  const std::uint32_t end = ts_node_end_byte(node);
  const bool changed_inside = edit.changed_start >= edit.changed_end ||
                              (start <= edit.changed_start && edit.changed_end <= end);
  return start <= edit.start && edit.new_end <= end && changed_inside;
}

// Whether the other statements keep their findings: no syntax error outside
// the edited statement (an import in an error reads the lines above it for
// a NOTE comment, past its own statement), and the edited one is no error.
bool errors_stay_inside(TSNode root, const std::vector<TSNode>& children, std::size_t edited) {
  if (ts_node_is_error(children[edited]) || ts_node_is_missing(children[edited])) return false;
  if (!ts_node_has_error(root)) return true;
  for (std::size_t at = 0; at < children.size(); ++at) {
    if (at != edited && ts_node_has_error(children[at])) return false;
  }
  return true;
}

// Whether a top-level statement may hold an assignment outside any function
// or class: TOL-013 judges such an assignment of a widget against the
// whole file's text, which an edit anywhere may change.
bool may_hold_module_assignments(TSNode node) {
  static constexpr NodeKind WITHOUT[] = {
      NodeKind::FunctionDefinition,   NodeKind::ClassDefinition,
      NodeKind::DecoratedDefinition,  NodeKind::Comment,
      NodeKind::ImportStatement,      NodeKind::ImportFromStatement,
      NodeKind::FutureImportStatement};
  return std::find(std::begin(WITHOUT), std::end(WITHOUT), kind_of(node)) == std::end(WITHOUT);
}

}  // namespace

FileAnalysis IncrementalAnalysis::analyse_whole(const SourceFile& file, TSNode root,
                                                const AnalysisSettings& settings,
                                                std::uint64_t settings_version) {
  valid_ = false;
  kept_ = empty_analysis(file);
  statements_.clear();
  facts_ = {};
  records_ = {};
  module_code_statements_ = 0;
  const std::vector<TSNode> children = children_of(root);
  for (const TSNode child : children) {
    Statement& statement = statements_.emplace_back();
    statement.module_code = may_hold_module_assignments(child);
    module_code_statements_ += statement.module_code ? 1 : 0;
    statement.facts = collect_facts_and_records(child, file.text, statement.records);
    facts_.add(statement.facts);
    records_.add(statement.records);
  }
  RulePass rules(file, settings, facts_, kept_);
  const TSNode above[] = {root};
  for (std::size_t at = 0; at < children.size(); ++at) {
    walk_subtree_below(children[at], above, rules.ctx);
    set_extent(at, children[at]);
    statements_[at].findings_end = kept_.findings.size();
    statements_[at].notes_end = kept_.project_notes.size();
  }
  settings_version_ = settings_version;
  valid_ = true;
  return result(file, root, settings);
}

std::optional<FileAnalysis> IncrementalAnalysis::analyse_edit(const SourceFile& file, TSNode root,
                                                              const EditedSpan& edit,
                                                              const AnalysisSettings& settings,
                                                              std::uint64_t settings_version) {
  if (!valid_ || settings_version != settings_version_ || *kept_.path != to_text_lossy(file.path)) {
    return std::nullopt;
  }
  const std::vector<TSNode> children = children_of(root);
  auto alone = statement_walked_alone(root, children, edit, file.text);
  if (!alone) return std::nullopt;
  const std::size_t edited = alone->statement;
  const TSNode node = children[edited];
  const Statement& before = statements_[edited];

  valid_ = false;  // until the kept state is whole again
  FileAnalysis walked{kept_.path, {}, {}};
  {
    RulePass rules(file, settings, facts_, walked);
    const TSNode above[] = {root};
    walk_subtree_below(node, above, rules.ctx);
  }
  const Growth growth = growth_since(edited, node);
  replace_statement(edited, std::move(walked));
  if (alone->records != before.records) replace_records(edited, std::move(alone->records));
  set_extent(edited, node);
  move_statements_after(edited, growth);
  valid_ = true;
  ++edits_walked_alone_;
  return result(file, root, settings);
}

// The statement that the edit lies in, when walking it alone gives what a
// whole analysis would: the edit stays inside it, the module's outline and
// the file's facts stay as they were. Its class and import records may
// change: only the project's closure reads them, after the walk.
std::optional<IncrementalAnalysis::WalkedAlone> IncrementalAnalysis::statement_walked_alone(
    TSNode root, const std::vector<TSNode>& children, const EditedSpan& edit,
    std::string_view text) const {
  const auto edited = statement_holding(edit);
  if (!edited || !same_outline(children, *edited) || !holds_edit(children[*edited], edit) ||
      !owns_its_lines(children, *edited) || !errors_stay_inside(root, children, *edited) ||
      widgets_judged_on_whole_file(*edited)) {
    return std::nullopt;
  }
  WalkedAlone alone{*edited, {}};
  const FileFacts facts = collect_facts_and_records(children[*edited], text, alone.records);
  if (facts != statements_[*edited].facts) return std::nullopt;
  return alone;
}

// The statement's new records, and the file's made again from all of them.
void IncrementalAnalysis::replace_records(std::size_t edited, ProjectRecords records) {
  statements_[edited].records = std::move(records);
  records_ = {};
  for (const Statement& statement : statements_) records_.add(statement.records);
}

// Whether another statement than the edited one may hold a module-level
// assignment of a widget, whose verdict reads the whole file's text.
bool IncrementalAnalysis::widgets_judged_on_whole_file(std::size_t edited) const {
  if (facts_.widget_classes.empty()) return false;
  return module_code_statements_ > (statements_[edited].module_code ? 1U : 0U);
}

// The last statement starting at or before the edit, when the edit's old
// bytes end within it.
std::optional<std::size_t> IncrementalAnalysis::statement_holding(const EditedSpan& edit) const {
  const auto after = std::upper_bound(
      statements_.begin(), statements_.end(), edit.start,
      [](std::uint32_t start, const Statement& statement) { return start < statement.start_byte; });
  if (after == statements_.begin()) return std::nullopt;
  const auto holding = std::prev(after);
  if (edit.old_end > holding->end_byte) return std::nullopt;
  return static_cast<std::size_t>(holding - statements_.begin());
}

// Whether the new tree's module has the kept statements, of the same kinds
// and where they were (those after the edited one moved by as many bytes
// and rows as the edited one grew), and the edited one starts where it did.
bool IncrementalAnalysis::same_outline(const std::vector<TSNode>& children,
                                       std::size_t edited) const {
  if (children.size() != statements_.size()) return false;
  const Growth growth = growth_since(edited, children[edited]);
  for (std::size_t at = 0; at < children.size(); ++at) {
    const Statement& kept = statements_[at];
    const TSNode child = children[at];
    const std::int64_t by_bytes = at > edited ? growth.bytes : 0;
    const std::int64_t by_rows = at > edited ? growth.rows : 0;
    const bool same =
        ts_node_symbol(child) == kept.symbol &&
        ts_node_start_byte(child) == moved(kept.start_byte, by_bytes) &&
        ts_node_start_point(child).row == moved(kept.start_row, by_rows) &&
        (at == edited || (ts_node_end_byte(child) == moved(kept.end_byte, by_bytes) &&
                          ts_node_end_point(child).row == moved(kept.end_row, by_rows)));
    if (!same) return false;
  }
  return true;
}

// How many bytes and rows the edited statement gained (or lost, below 0).
IncrementalAnalysis::Growth IncrementalAnalysis::growth_since(std::size_t edited,
                                                              TSNode node) const {
  const Statement& before = statements_[edited];
  return Growth{std::int64_t{ts_node_end_byte(node)} - before.end_byte,
                std::int64_t{ts_node_end_point(node).row} - before.end_row};
}

void IncrementalAnalysis::set_extent(std::size_t at, TSNode node) {
  Statement& statement = statements_[at];
  statement.start_byte = ts_node_start_byte(node);
  statement.end_byte = ts_node_end_byte(node);
  statement.start_row = ts_node_start_point(node).row;
  statement.end_row = ts_node_end_point(node).row;
  statement.symbol = ts_node_symbol(node);
}

namespace {

// Puts `replacement` in place of the list's items [begin, end).
template <typename Item>
void splice(std::vector<Item>& list, std::size_t begin, std::size_t end,
            std::vector<Item>& replacement) {
  const auto at = [&](std::size_t index) {
    return list.begin() + static_cast<std::ptrdiff_t>(index);
  };
  list.erase(at(begin), at(end));
  list.insert(at(begin), std::make_move_iterator(replacement.begin()),
              std::make_move_iterator(replacement.end()));
}

}  // namespace

// Puts the statement's new findings and project notes in place of its old
// ones; the kept lists' ends of the statements after it follow.
void IncrementalAnalysis::replace_statement(std::size_t edited, FileAnalysis walked) {
  Statement& statement = statements_[edited];
  const std::size_t findings_begin = edited == 0 ? 0 : statements_[edited - 1].findings_end;
  const std::size_t notes_begin = edited == 0 ? 0 : statements_[edited - 1].notes_end;
  splice(kept_.findings, findings_begin, statement.findings_end, walked.findings);
  splice(kept_.project_notes, notes_begin, statement.notes_end, walked.project_notes);
  const std::size_t old_findings_end = statement.findings_end;
  const std::size_t old_notes_end = statement.notes_end;
  for (std::size_t later = edited; later < statements_.size(); ++later) {
    statements_[later].findings_end += findings_begin + walked.findings.size() - old_findings_end;
    statements_[later].notes_end += notes_begin + walked.project_notes.size() - old_notes_end;
  }
}

// The statements after the edited one, and their findings and project
// notes, moved by what the edit added or removed.
void IncrementalAnalysis::move_statements_after(std::size_t edited, Growth growth) {
  for (std::size_t later = edited + 1; later < statements_.size(); ++later) {
    Statement& statement = statements_[later];
    statement.start_byte = moved(statement.start_byte, growth.bytes);
    statement.end_byte = moved(statement.end_byte, growth.bytes);
    statement.start_row = moved(statement.start_row, growth.rows);
    statement.end_row = moved(statement.end_row, growth.rows);
  }
  std::vector<Diagnostic>& findings = kept_.findings;
  for (std::size_t at = statements_[edited].findings_end; at < findings.size(); ++at) {
    findings[at].line = moved(findings[at].line, growth.rows);
    move_node(findings[at].node, growth.bytes);
  }
  std::vector<ProjectNote>& notes = kept_.project_notes;
  for (std::size_t at = statements_[edited].notes_end; at < notes.size(); ++at) {
    move_node(notes[at].node, growth.bytes);
    notes[at].start.row = moved(notes[at].start.row, growth.rows);
  }
}

// The file's analysis from what is kept: the statements' findings, then the
// file checks' over the new tree.
FileAnalysis IncrementalAnalysis::result(const SourceFile& file, TSNode root,
                                         const AnalysisSettings& settings) const {
  FileAnalysis analysis = kept_;
  RulePass rules(file, settings, facts_, analysis);
  run_file_checks(rules.ctx, root);
  return analysis;
}

}  // namespace tolvar
