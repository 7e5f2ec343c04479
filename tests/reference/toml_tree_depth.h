// The depth of a table tree that the TOML reader built, found without
// recursion: what the configuration's nesting measure must never fall below
// (the configuration tests and fuzz target check that).
#pragma once

#include <toml++/toml.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tolvar {

inline std::size_t toml_tree_depth(const toml::table& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const toml::node*, std::size_t>> pending;
  for (const auto& [key, node] : root) pending.emplace_back(&node, 1);
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    if (const toml::table* table = node->as_table()) {
      for (const auto& [key, child] : *table) pending.emplace_back(&child, depth + 1);
    } else if (const toml::array* array = node->as_array()) {
      for (const toml::node& child : *array) pending.emplace_back(&child, depth + 1);
    }
  }
  return deepest;
}

}  // namespace tolvar
