// A thin layer over the tree-sitter C API. Nodes are plain TSNode values;
// node texts are views into the file's text, never copies.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tolvar {

struct ParserDeleter {
  void operator()(TSParser* parser) const { ts_parser_delete(parser); }
};
struct TreeDeleter {
  void operator()(TSTree* tree) const { ts_tree_delete(tree); }
};

// One parse: the tree and the parser that made it, released together.
struct SyntaxTree {
  std::unique_ptr<TSParser, ParserDeleter> parser;
  std::unique_ptr<TSTree, TreeDeleter> tree;
};

// What may stop a parse early: a flag that another part of the program
// raises, and a time limit after which the parse returns (and can be taken
// up again where it stopped). None by default.
struct ParseLimits {
  const std::size_t* cancel = nullptr;
  std::uint64_t timeout_micros = 0;
};

// Parses Python text; nothing when tree-sitter returns no tree.
std::optional<SyntaxTree> parse_source(std::string_view text, const ParseLimits& limits = {});

// Parses the text again after its edits were applied to the tree with
// ts_tree_edit, reusing the unchanged parts; false (the old tree kept) when
// tree-sitter returns no tree.
bool reparse_source(SyntaxTree& tree, std::string_view text, const ParseLimits& limits = {});

// A parser of Python with the limits set, for a parse taken up again after
// its time runs out (ts_parser_parse with the same text goes on from where
// it stopped).
std::unique_ptr<TSParser, ParserDeleter> python_parser(const ParseLimits& limits);

// One step of such a parse: the tree when it is done, null when it stopped.
TSTree* parse_step(TSParser* parser, std::string_view text);

inline TSNode root_node(const SyntaxTree& tree) { return ts_tree_root_node(tree.tree.get()); }

inline std::string_view node_text(TSNode node, std::string_view source) {
  const std::uint32_t start = ts_node_start_byte(node);
  const std::uint32_t end = ts_node_end_byte(node);
  if (start >= source.size() || end <= start) return {};
  return source.substr(start, end - start);
}

inline bool is_named(TSNode node) { return ts_node_is_named(node); }

std::optional<TSNode> field_child(TSNode node, std::string_view field);

std::optional<TSNode> named_child(TSNode node, std::uint32_t index);

// Calls `visit` with every child (named and anonymous), left to right.
template <typename Visit>
void for_each_child(TSNode node, Visit&& visit) {
  TSTreeCursor cursor = ts_tree_cursor_new(node);
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      visit(ts_tree_cursor_current_node(&cursor));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
}

template <typename Visit>
void for_each_named_child(TSNode node, Visit&& visit) {
  for_each_child(node, [&](TSNode child) {
    if (is_named(child)) visit(child);
  });
}

// What a subtree visitor wants after seeing a node.
enum class Descend { Into, Over, Stop };

// Pre-order walk of the subtree below and including `top`, children left to
// right, with one cursor and no native recursion, so any depth is fine.
// `visit(node)` returns whether to enter the node's children, pass over them,
// or end the walk.
template <typename Visit>
void walk_subtree(TSNode top, Visit&& visit) {
  TSTreeCursor cursor = ts_tree_cursor_new(top);
  for (;;) {
    const Descend next = visit(ts_tree_cursor_current_node(&cursor));
    if (next == Descend::Stop) break;
    if (next == Descend::Into && ts_tree_cursor_goto_first_child(&cursor)) continue;
    bool moved = false;
    while (!(moved = ts_tree_cursor_goto_next_sibling(&cursor))) {
      if (!ts_tree_cursor_goto_parent(&cursor)) break;
    }
    if (!moved) break;
  }
  ts_tree_cursor_delete(&cursor);
}

// Like walk_subtree over the descendants of `top` only.
template <typename Visit>
void walk_descendants(TSNode top, Visit&& visit) {
  bool at_top = true;
  walk_subtree(top, [&](TSNode node) {
    if (at_top) {
      at_top = false;
      return Descend::Into;
    }
    return visit(node);
  });
}

}  // namespace tolvar
