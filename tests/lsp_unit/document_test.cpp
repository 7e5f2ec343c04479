#include "lsp/document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lsp_unit/parsed_document.h"

namespace tolvar::lsp {
namespace {

constexpr auto UTF16 = PositionEncoding::Utf16;
constexpr auto UTF8 = PositionEncoding::Utf8;

const std::string PROGRAM =
    "import os\n"
    "from typing import List\n"
    "\n"
    "\n"
    "class Greeter:\n"
    "    \"\"\"Says hello \xC3\xA9.\"\"\"\n"
    "\n"
    "    def __init__(self, name):\r\n"
    "        self.name = name  # \xF0\x9F\x98\x80\r\n"
    "\r\n"
    "    def greet(self) -> str:\n"
    "        if self.name:\n"
    "            return f\"hi {self.name} \xF0\x9F\x98\x80\"\n"
    "        return '\xC3\xA9'\n"
    "\n"
    "\n"
    "def main(args: List[str]) -> int:\n"
    "    for arg in args:\n"
    "        print(Greeter(arg).greet())\n"
    "    return 0\n";

// What random edits insert: line breaks of each kind, indentation, keywords,
// brackets that open or close blocks, and characters of 2 and 4 bytes.
const std::vector<std::string> SNIPPETS = {
    "\n",
    "\r\n",
    "\r",
    "    ",
    "        ",
    "x",
    "def ",
    "class ",
    "return ",
    "if ",
    "else:\n",
    "import ",
    "pass\n",
    ":",
    "(",
    ")",
    "[",
    "]",
    "\"",
    "\"\"\"",
    "'",
    "#",
    "\\\n",
    "\xC3\xA9",
    "\xF0\x9F\x98\x80",
    "name = \"\xC3\xA9\xF0\x9F\x98\x80\"\n",
    "lambda: 0",
    "try:\n    pass\r\nexcept E:\n    raise\n",
    "def g(\xC3\xA9, y):\n    return y\n",
};

std::string tree_string(const SyntaxTree& tree) {
  char* raw = ts_node_string(root_node(tree));
  std::string text(raw);
  std::free(raw);
  return text;
}

// Every node's type with its bytes and points: ts_node_string leaves out
// where nodes are, which wrong edit points would get wrong.
std::string tree_spans(const SyntaxTree& tree) {
  std::string spans;
  walk_subtree(root_node(tree), [&](TSNode node) {
    const TSPoint start = ts_node_start_point(node);
    const TSPoint end = ts_node_end_point(node);
    spans += std::string(ts_node_type(node)) + " " + std::to_string(ts_node_start_byte(node)) +
             "-" + std::to_string(ts_node_end_byte(node)) + " " + std::to_string(start.row) + ":" +
             std::to_string(start.column) + "-" + std::to_string(end.row) + ":" +
             std::to_string(end.column) + "\n";
    return Descend::Into;
  });
  return spans;
}

// Moves an offset back to the start of its character; a "\r\n" counts as one.
std::size_t character_start(const std::string& text, std::size_t offset) {
  while (offset > 0 && offset < text.size() && (text[offset] & 0xC0) == 0x80) --offset;
  if (offset > 0 && offset < text.size() && text[offset] == '\n' && text[offset - 1] == '\r') {
    --offset;
  }
  return offset;
}

// The document's tree must be what a fresh parse of its text gives.
void expect_fresh(const Document& document, const std::string& context) {
  ASSERT_TRUE(document.tree_current) << context;
  ASSERT_TRUE(document.tree) << context;
  const auto fresh = parse_source(document.file.text);
  ASSERT_TRUE(fresh) << context;
  ASSERT_EQ(tree_string(*document.tree), tree_string(*fresh)) << context;
  ASSERT_EQ(tree_spans(*document.tree), tree_spans(*fresh)) << context;
}

void run_random_edits(PositionEncoding encoding, unsigned seed) {
  std::mt19937 random(seed);
  const auto below = [&](std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  Document document = parsed_document(PROGRAM);
  std::string expected = PROGRAM;
  for (int step = 0; step < 300; ++step) {
    // Now and then the whole text goes back to the program, so that edits
    // meet valid code as well as the broken code they make.
    if (step % 50 == 25) {
      ASSERT_EQ(apply_change(document, ContentChange{std::nullopt, PROGRAM}, encoding),
                std::nullopt);
      expected = PROGRAM;
    }
    // A didChange may carry several changes before the one reparse.
    const std::size_t changes = 1 + below(3);
    std::string context = "step " + std::to_string(step);
    for (std::size_t change_index = 0; change_index < changes; ++change_index) {
      const std::size_t start = character_start(expected, below(expected.size() + 1));
      std::size_t end = start;
      std::string inserted;
      // Insertion, deletion or replacement; only insertions when the text runs short.
      const std::size_t kind = expected.size() < 200 ? 0 : below(3);
      if (kind != 0) end = character_start(expected, std::min(expected.size(), start + below(12)));
      if (kind != 1) inserted = SNIPPETS[below(SNIPPETS.size())];
      const LineIndex lines(expected, LineBreaks::Any);
      const ContentChange change{
          Range{position_of(lines, start, encoding), position_of(lines, end, encoding)}, inserted};
      context += "\nreplacing bytes " + std::to_string(start) + "-" + std::to_string(end) +
                 " with \"" + inserted + "\" in:\n" + expected;
      ASSERT_EQ(apply_change(document, change, encoding), std::nullopt) << context;
      expected.replace(start, end - start, inserted);
      ASSERT_EQ(document.file.text, expected) << context;
    }
    ASSERT_TRUE(update_tree(document)) << context;
    expect_fresh(document, context);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(EditsSinceAnalysis, IncrementalReparseMatchesAFreshParseUtf16) { run_random_edits(UTF16, 1); }
TEST(EditsSinceAnalysis, IncrementalReparseMatchesAFreshParseUtf8) { run_random_edits(UTF8, 2); }

// Ranges that do not fit the text; each in the encoding it is wrong for.
struct BadRange {
  const char* what;
  Range range;
  PositionEncoding encoding;
};

TEST(EditsSinceAnalysis, ARangeThatDoesNotFitChangesNothing) {
  // Line 8 is "        self.name = name  # 😀": the emoji starts at column 28 in either encoding.
  const BadRange bad_ranges[] = {
      {"start after end", {{1, 5}, {1, 2}}, UTF16},
      {"start on a later line than end", {{2, 0}, {1, 0}}, UTF8},
      {"inside a surrogate pair", {{8, 29}, {8, 30}}, UTF16},
      {"inside a UTF-8 sequence", {{8, 29}, {8, 31}}, UTF8},
      {"end past the last line", {{0, 0}, {40, 0}}, UTF16},
  };
  Document document = parsed_document(PROGRAM);
  const std::string before = tree_string(*document.tree);
  const TSTree* tree = document.tree->tree.get();
  for (const BadRange& bad : bad_ranges) {
    EXPECT_NE(apply_change(document, ContentChange{bad.range, "x"}, bad.encoding), std::nullopt)
        << bad.what;
    EXPECT_EQ(document.file.text, PROGRAM) << bad.what;
    EXPECT_TRUE(document.tree_current) << bad.what;
    EXPECT_EQ(document.tree->tree.get(), tree) << bad.what;
  }
  EXPECT_EQ(tree_string(*document.tree), before);
  // The same edit with a range that fits does apply.
  EXPECT_EQ(apply_change(document, ContentChange{Range{{8, 28}, {8, 30}}, "!"}, UTF16),
            std::nullopt);
  EXPECT_NE(document.file.text.find("# !\r\n"), std::string::npos);
}

TEST(EditsSinceAnalysis, AChangeWithoutARangeReplacesTheWholeText) {
  Document document = parsed_document(PROGRAM);
  ASSERT_EQ(apply_change(document, ContentChange{std::nullopt, "x = 1\n"}, UTF16), std::nullopt);
  EXPECT_EQ(document.file.text, "x = 1\n");
  EXPECT_FALSE(document.tree_current);
  ASSERT_TRUE(update_tree(document));
  expect_fresh(document, "after replacing the whole text");
  // Range edits after it apply to the new tree.
  ASSERT_EQ(apply_change(document, ContentChange{Range{{0, 4}, {0, 5}}, "[2]"}, UTF8),
            std::nullopt);
  ASSERT_TRUE(update_tree(document));
  EXPECT_EQ(document.file.text, "x = [2]\n");
  expect_fresh(document, "after an edit of the new text");
}

}  // namespace
}  // namespace tolvar::lsp
