// TOL-008 module-order: after the first class or function, every other
// statement at module level is reported.
#include "rules/checks.h"
#include "source/syntax_tree.h"

namespace tolvar {

void check_module_order(const RuleContext& ctx, TSNode root) {
  enum class Seen { Nothing, Class, Function };
  Seen seen = Seen::Nothing;
  for_each_named_child(root, [&](TSNode child) {
    const NodeKind kind = kind_of(child);
    if (kind == NodeKind::FunctionDefinition) {
      seen = Seen::Function;
    } else if (kind == NodeKind::ClassDefinition) {
      if (seen == Seen::Nothing) seen = Seen::Class;
    } else if (seen != Seen::Nothing) {
      emit(ctx, child, Rule::ModuleOrder, "module declaration appears after a class or function");
    }
  });
}

}  // namespace tolvar
