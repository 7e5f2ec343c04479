// The kinds are read from the grammar's symbol names. A name that the
// grammar no longer has would silently match nothing, and a keyword that
// shares a node kind's name must not read as that kind.
#include "source/node_kinds.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "source/syntax_tree.h"

namespace tolvar {
namespace {

TEST(NodeKinds, EveryNameIsASymbolOfTheGrammarAndEveryKindHasOne) {
  const auto tree = parse_source("x = 1\n");
  ASSERT_TRUE(tree);
  const TSLanguage* language = ts_tree_language(tree->tree.get());
  std::array<bool, NODE_KIND_COUNT> named{};
  for (const GrammarName& entry : grammar_names()) {
    EXPECT_NE(
        ts_language_symbol_for_name(language, entry.name.data(),
                                    static_cast<std::uint32_t>(entry.name.size()), entry.named),
        0)
        << entry.name;
    named[static_cast<std::size_t>(entry.kind)] = true;
  }
  for (std::size_t kind = 1; kind < NODE_KIND_COUNT; ++kind) {
    EXPECT_TRUE(named[kind]) << "kind " << kind << " has no grammar name";
  }
}

// The kinds of the leaves of the text, in order.
std::vector<NodeKind> leaf_kinds(const std::string& text) {
  const auto tree = parse_source(text);
  std::vector<NodeKind> kinds;
  walk_subtree(root_node(*tree), [&](TSNode node) {
    if (ts_node_child_count(node) == 0) kinds.push_back(kind_of(node));
    return Descend::Into;
  });
  return kinds;
}

TEST(NodeKinds, TokensReadAsTheirOwnKindsAndKeywordsNotAsNodes) {
  using K = NodeKind;
  EXPECT_EQ(leaf_kinds("a == b\n"),
            (std::vector<K>{K::Identifier, K::EqualsOperator, K::Identifier}));
  EXPECT_EQ(leaf_kinds("a is not None\n"),
            (std::vector<K>{K::Identifier, K::IsOperator, K::NotKeyword, K::None}));
  // The keyword "lambda" is no lambda node.
  EXPECT_EQ(leaf_kinds("lambda: x\n"), (std::vector<K>{K::Other, K::Other, K::Identifier}));
}

}  // namespace
}  // namespace tolvar
