/*
 * Builds one state of a text during fixing, reusing a supplied tree or parsing for one. The
 * analysed form starts from the same construction with no findings, then fills them in from that
 * tree.
 */
#include "fixes/fix_snapshot.h"

#include <algorithm>

#include "rules/diagnostic.h"

namespace tolvar {
Snapshot snapshot_with_findings(SourceFile file, std::vector<Diagnostic> findings,
                                std::optional<SyntaxTree> tree) {
  Snapshot snapshot{std::move(file), std::move(tree), std::move(findings), {}};
  // Reads the text from the snapshot, since `file` has already been moved from.
  if (!snapshot.tree) snapshot.tree = parse_source(snapshot.file.text);
  return snapshot;
}

Snapshot analysed_snapshot(SourceFile file, const SnapshotSettings& settings,
                           std::optional<SyntaxTree> tree) {
  Snapshot snapshot = snapshot_with_findings(std::move(file), {}, std::move(tree));
  // Without a tree the findings stay empty, so an empty list alone doesn't prove that the analysis
  // ran.
  if (!snapshot.tree) return snapshot;
  ProjectRecords scratch;  // the project's records stay those of the file as read
  FileAnalysis analysis =
      analyse_tree_first(snapshot.file, root_node(*snapshot.tree), settings.settings, scratch);
  finish_file(analysis, snapshot.file, settings.settings, ProjectView{settings.qt_model_classes});
  sort_diagnostics(analysis.findings);
  snapshot.findings = std::move(analysis.findings);
  return snapshot;
}

std::size_t error_count(const Snapshot& snapshot) {
  if (!snapshot.tree) return 0;
  const TSNode root = root_node(*snapshot.tree);
  if (!ts_node_has_error(root)) return 0;
  std::size_t count = 0;
  walk_subtree(root, [&](TSNode node) {
    // A subtree with no error inside is skipped whole.
    if (!ts_node_has_error(node)) return Descend::Over;
    if (ts_node_is_error(node) || ts_node_is_missing(node)) ++count;
    return Descend::Into;
  });
  return count;
}

}  // namespace tolvar
