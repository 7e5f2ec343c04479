// One state of a file while it is being fixed: its text, the tree and the
// findings of that text, as a run would report them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/analysis.h"
#include "facts/model_closure.h"
#include "fixes/text_memo.h"
#include "rules/diagnostic.h"
#include "source/source_file.h"
#include "source/syntax_tree.h"

namespace tolvar {

struct Snapshot {
  SourceFile file;
  std::optional<SyntaxTree> tree;
  std::vector<Diagnostic> findings;
  // What the engine and the fix generators worked out for this text.
  mutable TextMemo memo;
};

struct SnapshotSettings {
  const AnalysisSettings& settings;
  const NameSet& qt_model_classes;
};

// The text with the findings already known for it, parsed unless its tree is given.
Snapshot snapshot_with_findings(SourceFile file, std::vector<Diagnostic> findings,
                                std::optional<SyntaxTree> tree = std::nullopt);

// The text analysed as a run analyses it, parsed unless its tree is given.
Snapshot analysed_snapshot(SourceFile file, const SnapshotSettings& settings,
                           std::optional<SyntaxTree> tree = std::nullopt);

// The error and missing nodes of the tree.
std::size_t error_count(const Snapshot& snapshot);

}  // namespace tolvar
