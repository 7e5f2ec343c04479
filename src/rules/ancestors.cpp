#include "rules/ancestors.h"

#include <algorithm>

namespace tolvar {

std::optional<TSNode> nearest_ancestor_of_kind(const RuleContext& ctx,
                                               std::initializer_list<NodeKind> kinds) {
  for (auto it = ctx.ancestors.rbegin(); it != ctx.ancestors.rend(); ++it) {
    if (std::find(kinds.begin(), kinds.end(), kind_of(*it)) != kinds.end()) return *it;
  }
  return std::nullopt;
}

bool has_ancestor_of_kind(const RuleContext& ctx, NodeKind kind) {
  return nearest_ancestor_of_kind(ctx, {kind}).has_value();
}

}  // namespace tolvar
