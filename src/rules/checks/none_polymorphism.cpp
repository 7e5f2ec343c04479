// TOL-011 none-polymorphism: an identity test against None inside a function
// whose text uses the `X | None` union form.
#include "rules/ancestors.h"
#include "rules/checks.h"

namespace tolvar {

void check_none_polymorphism(const RuleContext& ctx, TSNode if_statement) {
  // If statements nest, and a function holds many of them: their texts are
  // never searched, the file's needle positions answer instead.
  if (!node_holds(ctx, if_statement, " is None") &&
      !node_holds(ctx, if_statement, " is not None")) {
    return;
  }
  const auto function = nearest_ancestor_of_kind(ctx, {NodeKind::FunctionDefinition});
  if (!function || !node_holds(ctx, *function, " | None")) return;
  emit(ctx, if_statement, Rule::NonePolymorphism,
       "consider a polymorphic truthiness check instead of `is not None`");
}

}  // namespace tolvar
