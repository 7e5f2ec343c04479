// TOL-012 direct-raises-only: a docstring that documents Raises for a
// function with no raise statement of its own (nested functions excluded).
#include "rules/checks.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// True when a raise statement lies below `top`, outside nested functions.
bool has_direct_raise(TSNode top) {
  bool found = false;
  walk_descendants(top, [&](TSNode node) {
    if (kind_of(node) == NodeKind::RaiseStatement) {
      found = true;
      return Descend::Stop;
    }
    return kind_of(node) == NodeKind::FunctionDefinition ? Descend::Over : Descend::Into;
  });
  return found;
}

}  // namespace

void check_direct_raises_only(const RuleContext& ctx, TSNode function) {
  // Functions nest: the file's needle positions answer, not a search.
  if (!node_holds(ctx, function, "Raises:")) return;
  const auto body = field_child(function, "body");
  if (body && has_direct_raise(*body)) return;
  emit(ctx, function, Rule::DirectRaisesOnly,
       "docstring documents Raises but this function has no direct raise");
}

}  // namespace tolvar
