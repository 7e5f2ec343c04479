// What the analysis of an edited document keeps between edits, so that an
// edit costs about the top-level statement it lies in. For each top-level
// statement of the last text it keeps the statement's extent, its findings,
// its project checks' notes and what it adds to the file's facts and
// records. An edit inside one statement that keeps that statement's facts
// re-walks that statement alone: the others keep their
// findings, moved by the lines the edit added or removed, and the file
// checks run again over the module's statements. Every other edit, and any
// doubt, means the whole file is analysed again.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "facts/project_facts.h"
#include "source/source_file.h"

namespace tolvar {

// Where the edits since the last analysis lie: they replaced the old text's
// bytes [start, old_end) with the new text's bytes [start, new_end), and
// tree-sitter found the trees' structure different within the new text's
// bytes [changed_start, changed_end) (empty when it found no difference).
struct EditedSpan {
  std::uint32_t start = 0;
  std::uint32_t old_end = 0;
  std::uint32_t new_end = 0;
  std::uint32_t changed_start = 0;
  std::uint32_t changed_end = 0;
};

class IncrementalAnalysis {
 public:
  // The whole tree, statement by statement, the same as analyse_tree_first;
  // what each statement produced is kept. `settings_version` names the
  // settings: what was kept under others is never reused.
  FileAnalysis analyse_whole(const SourceFile& file, TSNode root, const AnalysisSettings& settings,
                             std::uint64_t settings_version);

  // The same result after an edit, re-walking only the statement that the
  // edit lies in; nothing when the edit may reach beyond that statement or
  // nothing usable is kept.
  std::optional<FileAnalysis> analyse_edit(const SourceFile& file, TSNode root,
                                           const EditedSpan& edit, const AnalysisSettings& settings,
                                           std::uint64_t settings_version);

  // The file's class and import records of the last analysis.
  const ProjectRecords& records() const { return records_; }
  // How many analyses walked one statement alone (for the tests).
  std::uint64_t edits_walked_alone() const { return edits_walked_alone_; }

 private:
  // One top-level statement (any child of the module) of the last text.
  struct Statement {
    std::uint32_t start_byte = 0;
    std::uint32_t end_byte = 0;
    std::uint32_t start_row = 0;
    std::uint32_t end_row = 0;
    TSSymbol symbol = 0;
    bool module_code = false;      // may hold an assignment outside functions and classes
    std::size_t findings_end = 0;  // past its findings in findings_
    std::size_t notes_end = 0;     // past its notes in kept_.project_notes
    FileFacts facts;
    ProjectRecords records;
  };

  struct WalkedAlone {
    std::size_t statement;
    ProjectRecords records;  // its records after the edit
  };
  std::optional<WalkedAlone> statement_walked_alone(TSNode root,
                                                    const std::vector<TSNode>& children,
                                                    const EditedSpan& edit,
                                                    std::string_view text) const;
  bool widgets_judged_on_whole_file(std::size_t edited) const;
  std::optional<std::size_t> statement_holding(const EditedSpan& edit) const;
  bool same_outline(const std::vector<TSNode>& children, std::size_t edited) const;
  struct Growth {
    std::int64_t bytes;
    std::int64_t rows;
  };
  Growth growth_since(std::size_t edited, TSNode node) const;
  void set_extent(std::size_t at, TSNode node);
  void replace_records(std::size_t edited, ProjectRecords records);
  void replace_statement(std::size_t edited, FileAnalysis walked);
  void move_statements_after(std::size_t edited, Growth growth);
  FileAnalysis result(const SourceFile& file, TSNode root, const AnalysisSettings& settings) const;

  bool valid_ = false;
  std::uint64_t edits_walked_alone_ = 0;
  std::uint64_t settings_version_ = 0;
  std::vector<Statement> statements_;
  // The walk's findings in emission order, and its project checks' notes.
  FileAnalysis kept_;
  FileFacts facts_;
  ProjectRecords records_;
  std::size_t module_code_statements_ = 0;
};

}  // namespace tolvar
