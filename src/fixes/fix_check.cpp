#include "fixes/fix_check.h"

#include <algorithm>
#include <map>

#include "fixes/empty_blocks.h"
#include "fixes/line_endings.h"

namespace tolvar {
namespace {

// A finding is known by its rule and place, not its message: a fix may
// change what another finding's message says (TOL-009 asks for an
// annotation that a fix of another return already added).
struct FindingKey {
  Rule rule;
  std::uint32_t at;  // INSIDE_EDIT for a finding in edited text
  auto operator<=>(const FindingKey&) const = default;
};

using FindingCounts = std::map<FindingKey, int>;

FindingKey key_before(const Diagnostic& finding, const std::vector<Edit>& edits) {
  const std::uint32_t at = finding.node.start;
  return {finding.rule, replaced_by_edits(at, edits) ? INSIDE_EDIT : at};
}

FindingCounts findings_before(const Snapshot& before, const std::vector<Edit>& edits) {
  FindingCounts counts;
  for (const Diagnostic& finding : before.findings) ++counts[key_before(finding, edits)];
  return counts;
}

// Takes each finding of `after` from the counts; false when one is new.
bool all_known(FindingCounts& counts, const Snapshot& after, const std::vector<Edit>& edits) {
  for (const Diagnostic& finding : after.findings) {
    const std::uint32_t at = position_before_edits(finding.node.start, edits);
    const auto known = counts.find({finding.rule, at});
    if (known == counts.end() || known->second == 0) return false;
    --known->second;
  }
  return true;
}

// Every fix's finding is left over in the counts, so nothing after the
// edits took its place.
bool targets_gone(FindingCounts& counts, const Snapshot& before, const std::vector<Edit>& edits,
                  std::span<const Fix> fixes) {
  for (const Fix& fix : fixes) {
    const auto left = counts.find(key_before(before.findings[fix.finding], edits));
    if (left == counts.end() || left->second == 0) return false;
    --left->second;
  }
  return true;
}

// The starts of the text's empty blocks, worked out once per text: every
// fix of a round is checked against the same text.
struct EmptyBlocks {
  std::vector<std::uint32_t> starts;
};

const std::vector<std::uint32_t>& empty_blocks_of(const Snapshot& snapshot) {
  return snapshot.memo
      .get<EmptyBlocks>([&] { return EmptyBlocks{empty_block_starts(root_node(*snapshot.tree))}; })
      .starts;
}

// Whether the edits left a block without a statement: an empty block of
// `after` that is not one `before` had, unedited.
bool empties_a_block(const Snapshot& before, const Snapshot& after,
                     const std::vector<Edit>& edits) {
  const std::vector<std::uint32_t> empty_after = empty_block_starts(root_node(*after.tree));
  if (empty_after.empty()) return false;
  const std::vector<std::uint32_t>& empty_before = empty_blocks_of(before);
  return std::any_of(empty_after.begin(), empty_after.end(), [&](std::uint32_t start) {
    const std::uint32_t was = position_before_edits(start, edits);
    return was == INSIDE_EDIT || replaced_by_edits(was, edits) ||
           !std::binary_search(empty_before.begin(), empty_before.end(), was);
  });
}

}  // namespace

bool keeps_promise(const Snapshot& before, const Snapshot& after, const std::vector<Edit>& edits,
                   std::span<const Fix> fixes) {
  if (!after.tree || !before.tree) return false;
  if (error_count(after) > error_count(before)) return false;
  if (!keeps_line_endings(before.file.text, after.file.text, edits)) return false;
  if (empties_a_block(before, after, edits)) return false;
  FindingCounts counts = findings_before(before, edits);
  return all_known(counts, after, edits) && targets_gone(counts, before, edits, fixes);
}

}  // namespace tolvar
