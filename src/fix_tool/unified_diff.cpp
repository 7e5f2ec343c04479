/*
 * Renders the difference of two texts as a unified diff. The texts are split into lines, an edit
 * script is computed over them, its changes are grouped into hunks, and each hunk is printed under
 * its header. Positions in the script differ from line numbers, since an added line has no old
 * number and a removed one no new number, so both are counted along the way.
 */
#include "fix_tool/unified_diff.h"

#include <vector>

#include "fix_tool/line_script.h"

namespace tolvar {
namespace {

constexpr std::size_t CONTEXT = 3;

// A hunk as a range of script positions.
struct Hunk {
  std::size_t start;
  // One past the last position.
  std::size_t end;
};

// The changed runs, widened by the context and merged where contexts touch.
std::vector<Hunk> hunks_of(const std::vector<LineOp>& script) {
  std::vector<Hunk> hunks;
  for (std::size_t at = 0; at < script.size();) {
    if (script[at] == LineOp::Keep) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < script.size() && script[end] != LineOp::Keep) ++end;
    // The test keeps the unsigned subtraction from wrapping near the start.
    const std::size_t start = at > CONTEXT ? at - CONTEXT : 0;
    const std::size_t widened = std::min(script.size(), end + CONTEXT);
    // With single changes at 10 and 17 the first hunk ends at 14 and the second starts at 14, so
    // they merge; a change at 18 would start at 15 and get its own hunk.
    if (!hunks.empty() && start <= hunks.back().end) {
      hunks.back().end = widened;
    } else {
      hunks.push_back({start, widened});
    }
    at = end;
  }
  return hunks;
}

// "-START,COUNT": an empty range starts at the line before it.
void append_range(std::string& out, char sign, std::size_t first, std::size_t count) {
  out.push_back(sign);
  // Line counts are zero-based and headers one-based: 4 lines before and 2 in the range give
  // "5,2", while an empty range at the start of a file gives "0,0".
  out.append(std::to_string(count == 0 ? first : first + 1));
  out.push_back(',');
  out.append(std::to_string(count));
}

void append_line(std::string& out, char sign, std::string_view line) {
  out.push_back(sign);
  out.append(line);
  // A line carries its own feed, so only a last line without one needs the feed added, followed by
  // the marker.
  if (line.empty() || line.back() != '\n') out.append("\n\\ No newline at end of file\n");
}

struct Sides {
  const std::vector<std::string_view>& before;
  const std::vector<std::string_view>& after;
  const std::vector<LineOp>& script;
};

void append_hunk(std::string& out, const Sides& sides, const Hunk& hunk,
                 std::pair<std::size_t, std::size_t> lines_before_hunk) {
  // Zero-based, these serve first as the header's starts and then as indexes of the next line on
  // each side.
  auto [old_line, new_line] = lines_before_hunk;
  std::size_t old_count = 0;
  std::size_t new_count = 0;
  for (std::size_t at = hunk.start; at < hunk.end; ++at) {
    // A kept line counts on both sides. The counts are needed before the body because the header
    // comes first.
    old_count += sides.script[at] != LineOp::Add;
    new_count += sides.script[at] != LineOp::Remove;
  }
  out.append("@@ ");
  append_range(out, '-', old_line, old_count);
  out.push_back(' ');
  append_range(out, '+', new_line, new_count);
  out.append(" @@\n");
  for (std::size_t at = hunk.start; at < hunk.end; ++at) {
    switch (sides.script[at]) {
      case LineOp::Keep:
        append_line(out, ' ', sides.before[old_line++]);
        ++new_line;
        break;
      case LineOp::Remove:
        append_line(out, '-', sides.before[old_line++]);
        break;
      case LineOp::Add:
        append_line(out, '+', sides.after[new_line++]);
        break;
    }
  }
}

}  // namespace

std::string unified_diff(std::string_view path, std::string_view before, std::string_view after) {
  // Returning early also avoids a file header with no hunks under it.
  if (before == after) return {};
  const std::vector<std::string_view> old_lines = lines_of(before);
  const std::vector<std::string_view> new_lines = lines_of(after);
  const std::vector<LineOp> script = line_script(old_lines, new_lines);
  std::string out;
  out.append("--- a/").append(path).append("\n+++ b/").append(path).append("\n");
  std::size_t position = 0;
  std::size_t old_line = 0;
  std::size_t new_line = 0;
  for (const Hunk& hunk : hunks_of(script)) {
    // append_hunk advances its own copies of the counters, so this loop also walks over the
    // previous hunk's positions. It relies on the hunks being in order and not overlapping.
    for (; position < hunk.start; ++position) {
      old_line += script[position] != LineOp::Add;
      new_line += script[position] != LineOp::Remove;
    }
    append_hunk(out, {old_lines, new_lines, script}, hunk, {old_line, new_line});
  }
  return out;
}

}  // namespace tolvar
