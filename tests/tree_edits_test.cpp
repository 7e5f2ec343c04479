// A tree carried along with edits and parsed again must equal a fresh
// parse of the edited text, positions included, and leave the tree before
// the edits as it was: the fixer proves its edits on such trees.
#include "source/tree_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar {
namespace {

struct Change {
  std::uint32_t start;
  std::uint32_t end;
  std::string text;
};

std::string applied(std::string text, const std::vector<Change>& changes) {
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    text.replace(change->start, change->end - change->start, change->text);
  }
  return text;
}

// Every node's kind, bytes and points, in the order of a walk.
std::string layout(const SyntaxTree& tree) {
  std::string out;
  TSTreeCursor cursor = ts_tree_cursor_new(root_node(tree));
  for (bool more = true; more;) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    const TSPoint start = ts_node_start_point(node);
    const TSPoint end = ts_node_end_point(node);
    out += std::string(ts_node_type(node)) + " " + std::to_string(ts_node_start_byte(node)) + "-" +
           std::to_string(ts_node_end_byte(node)) + " " + std::to_string(start.row) + ":" +
           std::to_string(start.column) + "-" + std::to_string(end.row) + ":" +
           std::to_string(end.column) + "\n";
    if (ts_tree_cursor_goto_first_child(&cursor)) continue;
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        more = false;
        break;
      }
    }
  }
  ts_tree_cursor_delete(&cursor);
  return out;
}

// Functions enough that a reparse reuses most of them.
std::string many_functions() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "def f" + std::to_string(i) + "(a):\n    return a + " + std::to_string(i) + "\n\n\n";
  }
  return text;
}

TEST(TreeEdits, ReparseEqualsAFreshParse) {
  const std::string functions = many_functions();
  const auto last = static_cast<std::uint32_t>(functions.rfind("return"));
  const struct {
    const char* name;
    std::string text;
    std::vector<Change> changes;
  } cases[] = {
      {"one line inserted", "import os\n\ndef f():\n    return os\n", {{10, 10, "import re\n"}}},
      {"an import moved up from a body",
       "import os\n\n\ndef f():\n    import json\n    return json\n",
       {{10, 10, "import json\n"}, {21, 37, ""}}},
      {"a statement moved across a definition",
       "def f():\n    pass\n\nX = 1\nY = X\n",
       {{0, 0, "X = 1\n\n"}, {19, 25, ""}}},
      {"edits in a CRLF file",
       "x = 1\r\nassert not x\r\ny = 2\r\n",
       {{7, 21, "if x:\r\n    raise AssertionError\r\n"}}},
      {"an insertion where a replacement starts",
       "a = 1\nb = 2\n",
       {{6, 6, "c = 3\n"}, {6, 11, "b = 4"}}},
      {"indentation changed", "if x:\n    y = 1\n    z = 2\n", {{16, 20, "        "}}},
      {"text made invalid", "def f():\n    return 1\n", {{13, 21, ""}}},
      {"everything replaced", "x = 1\n", {{0, 6, "class A:\n    pass\n"}}},
      {"an edit at the end without a line break", "x = 1", {{5, 5, "\ny = x"}}},
      {"edits far apart in a long file",
       functions,
       {{0, 0, "import os\n\n\n"}, {last, last + 6, "yield"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = parse_source(c.text);
    ASSERT_TRUE(before);
    const std::string layout_before = layout(*before);
    std::vector<TextChange> changes;
    for (const Change& change : c.changes)
      changes.push_back({change.start, change.end, change.text});
    const std::string after = applied(c.text, c.changes);
    const auto reparsed = reparse_changed(*before, c.text, changes, after);
    const auto fresh = parse_source(after);
    ASSERT_TRUE(reparsed && fresh);
    EXPECT_EQ(layout(*reparsed), layout(*fresh));
    EXPECT_EQ(layout(*before), layout_before);
  }
}

TEST(TreeEdits, PointsCountRowsAtLineFeedsAndColumnsInBytes) {
  EXPECT_EQ(point_at("ab\ncd", 4).row, 1u);
  EXPECT_EQ(point_at("ab\ncd", 4).column, 1u);
  EXPECT_EQ(point_at("a\r\nb", 3).row, 1u);
  EXPECT_EQ(point_at("é\nx", 1).column, 1u);  // inside the two bytes of é
  const TSPoint after = point_after({2, 3}, "xy\nabc");
  EXPECT_EQ(after.row, 3u);
  EXPECT_EQ(after.column, 3u);
  EXPECT_EQ(point_after({2, 3}, "xy").column, 5u);
}

}  // namespace
}  // namespace tolvar
