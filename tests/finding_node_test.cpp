// A finding records the node it was reported at, bytes and kind, so that a
// fix finds that node again and no other that starts at the same byte; a
// decision finished after the walk records it too.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

using Nodes = std::vector<std::pair<std::string, NodeKind>>;

// The text and kind of each finding's node, in the report's order.
Nodes nodes_of(std::string_view code, std::string_view source, const SnippetOptions& options) {
  Nodes nodes;
  for (const Diagnostic& finding : analyse_snippet(source, options)) {
    if (finding.code() != code) continue;
    const FindingNode& node = finding.node;
    nodes.emplace_back(std::string(source.substr(node.start, node.end - node.start)), node.kind);
  }
  return nodes;
}

TEST(FindingNode, IsTheReportedNodesBytesAndKind) {
  struct Case {
    const char* code;
    std::string source;
    Nodes expected;
  };
  const Case cases[] = {
      {"TOL-010", "if x:\n    assert y, 'm'\n", {{"assert y, 'm'", NodeKind::AssertStatement}}},
      // Two calls start at one byte: each finding keeps its own.
      {"TOL-007",
       "logger.info('at %s', a)('at %s')\n",
       {{"logger.info('at %s', a)('at %s')", NodeKind::Call},
        {"logger.info('at %s', a)", NodeKind::Call}}},
      // Decided after the walk, from what the walk recorded.
      {"TOL-014",
       "class M(QStandardItemModel):\n    pass\n",
       {{"class M(QStandardItemModel):\n    pass", NodeKind::ClassDefinition}}},
      {"TOL-008", "def f():\n    pass\nX = 1\n", {{"X = 1", NodeKind::ExpressionStatement}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nodes_of(c.code, c.source, {}), c.expected) << c.source;
  }
}

}  // namespace
}  // namespace tolvar::testing
