/*
 * Computes which lines to keep, remove and add to turn one text into another. Common lines at both
 * ends are stripped first, then a forward search over the middle records its state per round and a
 * backward walk over those records recovers the edits. The lines are views into the caller's text,
 * which must outlive them.
 */
#include "fix_tool/line_script.h"

#include <algorithm>

#include "source/line_index.h"

namespace tolvar {
namespace {

// Beyond this many differences the middle is replaced whole.
constexpr std::int64_t MAX_DIFFERENCES = 2000;

using Lines = std::vector<std::string_view>;

// Borrowed ranges of the two line vectors: n lines from a, to be turned into m lines from b.
struct Middle {
  const std::string_view* a;
  std::int64_t n;
  const std::string_view* b;
  std::int64_t m;
};

// One furthest-reaching x per diagonal k, for -d..d, stored per round d.
using Trace = std::vector<std::vector<std::int64_t>>;

// Down means adding a line of b, otherwise a line of a is removed. Diagonal k is x - y, and at the
// edges only one neighbour exists. Both passes must decide by this same rule, or the walk back
// would leave the path the search took.
bool goes_down(const std::vector<std::int64_t>& v, std::int64_t offset, std::int64_t k,
               std::int64_t d) {
  return k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
}

// Forward rounds until both ends are reached; false past the bound.
bool forward(const Middle& mid, Trace& trace) {
  const std::int64_t max = std::min(mid.n + mid.m, MAX_DIFFERENCES);
  // Room for diagonals -max-1 to max+1: even with max 0, round 0 reads the zero at k = 1 to start
  // from x = 0.
  std::vector<std::int64_t> v(2 * max + 3, 0);
  const std::int64_t offset = max + 1;
  for (std::int64_t d = 0; d <= max; ++d) {
    // Copied before the round changes v, so backward finds the values that the round's choices
    // were made from.
    trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    // After d edits k has the parity of d, so a step of 2 leaves the neighbours k-1 and k+1
    // holding the previous round's values.
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t x = goes_down(v, offset, k, d) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      std::int64_t y = x - k;
      while (x < mid.n && y < mid.m && mid.a[x] == mid.b[y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= mid.n && y >= mid.m) return true;
    }
  }
  return false;
}

// Walks the rounds back from the end; the script comes out reversed.
std::vector<LineOp> backward(const Middle& mid, const Trace& trace) {
  std::vector<LineOp> reversed;
  std::int64_t x = mid.n;
  std::int64_t y = mid.m;
  // Each round yields the kept lines after its edit, then the edit. For A B to B C, round 2 gives
  // Add, round 1 gives Keep then Remove; reversed, that is Remove, Keep, Add. Round 0 has no edit,
  // so its kept lines are left to the loop below.
  for (std::int64_t d = static_cast<std::int64_t>(trace.size()) - 1; d > 0; --d) {
    const std::vector<std::int64_t>& v = trace[d];  // the rounds before d, offset d
    const std::int64_t k = x - y;
    const bool down = goes_down(v, d, k, d);
    const std::int64_t previous_k = down ? k + 1 : k - 1;
    const std::int64_t previous_x = v[d + previous_k];
    const std::int64_t previous_y = previous_x - previous_k;
    while (x > previous_x && y > previous_y) reversed.push_back(LineOp::Keep), --x, --y;
    reversed.push_back(down ? LineOp::Add : LineOp::Remove);
    x = previous_x;
    y = previous_y;
  }
  while (x > 0 && y > 0) reversed.push_back(LineOp::Keep), --x, --y;
  return reversed;
}

std::vector<LineOp> middle_script(const Middle& mid) {
  Trace trace;
  if (!forward(mid, trace)) {
    std::vector<LineOp> replaced(mid.n, LineOp::Remove);
    replaced.insert(replaced.end(), mid.m, LineOp::Add);
    return replaced;
  }
  std::vector<LineOp> script = backward(mid, trace);
  std::reverse(script.begin(), script.end());
  return script;
}

}  // namespace

std::vector<std::string_view> lines_of(std::string_view text) {
  const LineIndex index(text, LineBreaks::Feed);
  Lines lines;
  lines.reserve(index.count());
  for (std::size_t line = 0; line < index.count(); ++line) {
    const std::size_t start = index.start(line);
    const std::size_t end = line + 1 < index.count() ? index.start(line + 1) : text.size();
    if (start < end) lines.push_back(text.substr(start, end - start));  // none past a last feed
  }
  return lines;
}

std::vector<LineOp> line_script(const Lines& before, const Lines& after) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  std::size_t suffix = 0;
  // Bounded by what the prefix left: for "a" against "a", "a" the prefix takes one line and the
  // suffix none, so no line is counted twice and the middle's lengths cannot go below zero.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const Middle mid{
      before.data() + prefix, static_cast<std::int64_t>(before.size() - prefix - suffix),
      after.data() + prefix, static_cast<std::int64_t>(after.size() - prefix - suffix)};
  std::vector<LineOp> script(prefix, LineOp::Keep);
  const std::vector<LineOp> middle = middle_script(mid);
  script.insert(script.end(), middle.begin(), middle.end());
  script.insert(script.end(), suffix, LineOp::Keep);
  return script;
}

}  // namespace tolvar
