#include "fixes/fix_engine.h"

#include <algorithm>

#include "fixes/fix_check.h"
#include "fixes/fix_registry.h"
#include "fixes/fix_snapshot.h"
#include "source/tree_edits.h"

namespace tolvar {
namespace {

// Fixes that uncover further fixes settle within a few rounds; the bound
// only guards against a pair of fixes that undo each other.
constexpr int MAX_ROUNDS = 8;

bool has_generator(Rule rule) {
  return std::any_of(std::begin(FIX_GENERATORS), std::end(FIX_GENERATORS),
                     [&](const FixEntry& entry) { return entry.rule == rule; });
}

bool wanted(const Diagnostic& finding, const FixOptions& options) {
  return options.selected[static_cast<std::size_t>(finding.rule)] && has_generator(finding.rule);
}

bool wanted(const Diagnostic& finding, const FixContext& context) {
  return wanted(finding, context.options);
}

// Whether the snapshot's text may be fixed: it parsed without an error or
// missing node.
bool fixable(const Snapshot& snapshot) {
  return snapshot.tree && !ts_node_has_error(root_node(*snapshot.tree));
}

FixSite site_of(const Snapshot& snapshot, const Diagnostic& finding, const FixContext& context) {
  return {snapshot.file.text,
          root_node(*snapshot.tree),
          finding,
          context.settings.config,
          snapshot.memo,
          context.project_imports,
          context.later_import_checks};
}

// The entry's fix with its edits in order, or nothing.
std::optional<Fix> generated(const FixEntry& entry, const FixSite& site) {
  std::optional<Fix> fix = entry.generate(site);
  if (!fix) return std::nullopt;
  fix->safety = entry.safety;
  if (!sort_edits(fix->edits, site.source.size())) return std::nullopt;
  return fix;
}

// The first fix that a generator of the rule of the snapshot's finding at
// `index` offers in an allowed class.
std::optional<Fix> fix_for(const Snapshot& snapshot, std::size_t index, const FixContext& context,
                           bool unsafe_allowed) {
  const Diagnostic& finding = snapshot.findings[index];
  if (!fixable(snapshot) || !wanted(finding, context)) return std::nullopt;
  const FixSite site = site_of(snapshot, finding, context);
  for (const FixEntry& entry : FIX_GENERATORS) {
    if (entry.rule != finding.rule) continue;
    if (entry.safety == FixSafety::Unsafe && !unsafe_allowed) continue;
    std::optional<Fix> fix = generated(entry, site);
    if (!fix) continue;
    fix->finding = index;
    return fix;
  }
  return std::nullopt;
}

// Whether the fix that --unsafe would take for the finding is unsafe; a
// generator that can tell whether it offers one is not asked for its edits.
bool unsafe_fix_offered(const Snapshot& snapshot, const Diagnostic& finding,
                        const FixContext& context) {
  if (!fixable(snapshot) || !wanted(finding, context)) return false;
  const FixSite site = site_of(snapshot, finding, context);
  for (const FixEntry& entry : FIX_GENERATORS) {
    if (entry.rule != finding.rule) continue;
    const bool offered =
        entry.offers != nullptr ? entry.offers(site) : generated(entry, site).has_value();
    if (offered) return entry.safety == FixSafety::Unsafe;
  }
  return false;
}

// A fix that failed its check, by the rule and node of its finding (nodes
// that share a first byte differ in their end or kind).
struct FailedFix {
  Rule rule;
  FindingNode node;
};

bool failed_before(const std::vector<FailedFix>& failures, const Diagnostic& finding) {
  return std::any_of(failures.begin(), failures.end(), [&](const FailedFix& failure) {
    return failure.rule == finding.rule && failure.node == finding.node;
  });
}

// Whether two edits touch the same bytes. Insertions at one place do not:
// they merge, in the order of their fixes (moved imports land together).
bool overlap(const Edit& a, const Edit& b) {
  const bool a_inserts = a.start == a.end;
  const bool b_inserts = b.start == b.end;
  if (a_inserts && b_inserts) return false;
  if (a_inserts) return b.start < a.start && a.start < b.end;
  if (b_inserts) return a.start < b.start && b.start < a.end;
  return a.start < b.end && b.start < a.end;
}

bool overlaps_batch(const Fix& fix, const std::vector<Fix>& batch) {
  return std::any_of(batch.begin(), batch.end(), [&](const Fix& taken) {
    return std::any_of(fix.edits.begin(), fix.edits.end(), [&](const Edit& edit) {
      return std::any_of(taken.edits.begin(), taken.edits.end(),
                         [&](const Edit& other) { return overlap(edit, other); });
    });
  });
}

// The fixes on offer whose edits overlap none of an earlier one's, in order.
std::vector<Fix> next_batch(const Snapshot& snapshot, const FixContext& context,
                            const std::vector<FailedFix>& failures) {
  std::vector<Fix> batch;
  for (std::size_t index = 0; index < snapshot.findings.size(); ++index) {
    if (failed_before(failures, snapshot.findings[index])) continue;
    auto fix = fix_for(snapshot, index, context, context.options.unsafe);
    if (fix && !overlaps_batch(*fix, batch)) batch.push_back(std::move(*fix));
  }
  return batch;
}

// The batch's edits sorted, insertions at one place merged in batch order;
// the same text inserted twice at one place by fixes that share insertions
// (two returns asking for one annotation, one import moved from two
// functions) is inserted once.
std::vector<Edit> edits_of(std::span<const Fix> fixes) {
  struct Piece {
    const Edit* edit;
    bool shared;
  };
  std::vector<Piece> edits;
  for (const Fix& fix : fixes) {
    for (const Edit& edit : fix.edits) edits.push_back({&edit, fix.shares_insertions});
  }
  std::stable_sort(edits.begin(), edits.end(), [](const Piece& a, const Piece& b) {
    return a.edit->start != b.edit->start ? a.edit->start < b.edit->start
                                          : a.edit->end < b.edit->end;
  });
  std::vector<Edit> merged;
  std::vector<std::string_view> shared;  // the shared insertions merged into the last edit
  for (const Piece& piece : edits) {
    const Edit& edit = *piece.edit;
    const bool joins = !merged.empty() && edit.start == edit.end &&
                       merged.back().start == edit.start && merged.back().end == edit.end;
    if (!joins) {
      merged.push_back(edit);
      shared.assign(piece.shared ? 1 : 0, edit.text);
    } else if (!piece.shared) {
      merged.back().text += edit.text;
    } else if (std::find(shared.begin(), shared.end(), edit.text) == shared.end()) {
      merged.back().text += edit.text;
      shared.push_back(edit.text);
    }
  }
  return merged;
}

// The tree of the text after the edits: the tree before them parsed again
// where they changed it.
std::optional<SyntaxTree> tree_after(const Snapshot& before, const std::vector<Edit>& edits,
                                     std::string_view text) {
  if (!before.tree) return std::nullopt;
  std::vector<TextChange> changes;
  changes.reserve(edits.size());
  for (const Edit& edit : edits) changes.push_back({edit.start, edit.end, edit.text});
  return reparse_changed(*before.tree, before.file.text, changes, text);
}

// The text after the fixes, analysed, when it keeps the promise.
std::optional<Snapshot> checked(const Snapshot& before, std::span<const Fix> fixes,
                                const FixContext& context) {
  const std::vector<Edit> edits = edits_of(fixes);
  std::string text = apply_edits(before.file.text, edits);
  std::optional<SyntaxTree> tree = tree_after(before, edits, text);
  Snapshot after = analysed_snapshot(SourceFile{before.file.path, std::move(text)},
                                     {context.settings, context.qt_model_classes}, std::move(tree));
  if (!keeps_promise(before, after, edits, fixes)) return std::nullopt;
  return after;
}

// Whether an edit replaced or inserted bytes inside the node (an insertion
// at either end leaves it as it was).
bool edited_inside(const FindingNode& node, const std::vector<Edit>& edits) {
  return std::any_of(edits.begin(), edits.end(), [&](const Edit& edit) {
    if (edit.start == edit.end) return node.start < edit.start && edit.start < node.end;
    return edit.start < node.end && node.start < edit.end;
  });
}

// Where a node's start or end, outside the edits' replaced ranges, is after
// them: text inserted at its start goes before it, at its end after it.
enum class NodeSide : bool { Start, End };

std::uint32_t moved(std::uint32_t at, NodeSide side, const std::vector<Edit>& edits) {
  std::int64_t shift = 0;
  for (const Edit& edit : edits) {
    const bool inserted_after = side == NodeSide::End && edit.start == at && edit.end == at;
    if (edit.end > at || inserted_after) break;
    shift += static_cast<std::int64_t>(edit.text.size()) - (edit.end - edit.start);
  }
  return static_cast<std::uint32_t>(at + shift);
}

// Failures move with the text; one whose finding was edited is forgotten.
void move_failures(std::vector<FailedFix>& failures, const std::vector<Edit>& edits) {
  std::erase_if(failures,
                [&](const FailedFix& failure) { return edited_inside(failure.node, edits); });
  for (FailedFix& failure : failures) {
    failure.node.start = moved(failure.node.start, NodeSide::Start, edits);
    failure.node.end = moved(failure.node.end, NodeSide::End, edits);
  }
}

struct Round {
  Snapshot& current;
  std::vector<FailedFix>& failures;
  FileFixes& result;
};

void accept(Round& round, std::vector<Fix> fixes, Snapshot after) {
  move_failures(round.failures, edits_of(fixes));
  for (Fix& fix : fixes) round.result.applied.push_back(std::move(fix));
  round.current = std::move(after);
}

// A batch that failed together: each fix alone, then those that passed together.
void fall_back_one_by_one(Round& round, std::vector<Fix> batch, const FixContext& context) {
  std::vector<Fix> passed;
  std::optional<Snapshot> first_alone;
  for (Fix& fix : batch) {
    auto alone = checked(round.current, std::span(&fix, 1), context);
    if (!alone) {
      const Diagnostic& finding = round.current.findings[fix.finding];
      round.failures.push_back({finding.rule, finding.node});
      continue;
    }
    if (!first_alone) first_alone = std::move(alone);
    passed.push_back(std::move(fix));
  }
  if (passed.empty()) return;
  if (passed.size() > 1) {
    if (auto together = checked(round.current, passed, context)) {
      return accept(round, std::move(passed), std::move(*together));
    }
    passed.resize(1);
  }
  accept(round, std::move(passed), std::move(*first_alone));
}

std::size_t count_unsafe_offered(const Snapshot& snapshot, const FixContext& context) {
  return static_cast<std::size_t>(std::count_if(
      snapshot.findings.begin(), snapshot.findings.end(),
      [&](const Diagnostic& finding) { return unsafe_fix_offered(snapshot, finding, context); }));
}

}  // namespace

bool any_wanted(const std::vector<Diagnostic>& findings, const FixOptions& options) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const Diagnostic& finding) { return wanted(finding, options); });
}

FileFixes fix_file(const SourceFile& file, std::vector<Diagnostic> findings,
                   const FixContext& context, std::optional<SyntaxTree> tree) {
  FileFixes result;
  if (!any_wanted(findings, context.options)) {
    result.text = file.text;
    result.remaining = std::move(findings);
    return result;
  }
  Snapshot current = snapshot_with_findings(file, std::move(findings), std::move(tree));
  std::vector<FailedFix> failures;
  Round round{current, failures, result};
  for (int i = 0; i < MAX_ROUNDS; ++i) {
    std::vector<Fix> batch = next_batch(current, context, failures);
    if (batch.empty()) break;
    if (auto after = checked(current, batch, context)) {
      accept(round, std::move(batch), std::move(*after));
    } else {
      fall_back_one_by_one(round, std::move(batch), context);
    }
  }
  if (!context.options.unsafe) result.unsafe_offered = count_unsafe_offered(current, context);
  result.text = std::move(current.file.text);
  result.remaining = std::move(current.findings);
  return result;
}

std::vector<Fix> offered_fixes(const SourceFile& file, std::vector<Diagnostic> findings,
                               const FixContext& context, LineSpan lines) {
  const Snapshot current = snapshot_with_findings(file, std::move(findings));
  std::vector<Fix> fixes;
  for (std::size_t index = 0; index < current.findings.size(); ++index) {
    const Diagnostic& finding = current.findings[index];
    if (finding.line < lines.first || finding.line > lines.last) continue;
    auto fix = fix_for(current, index, context, context.options.unsafe);
    if (fix && checked(current, std::span(&*fix, 1), context)) fixes.push_back(std::move(*fix));
  }
  return fixes;
}

}  // namespace tolvar
