// TOL-010 assert-in-production: assert statements outside test code.
#include "rules/checks.h"

namespace tolvar {

void check_assert_in_production(const RuleContext& ctx, TSNode assertion) {
  if (in_test_path(ctx)) return;
  emit(ctx, assertion, Rule::AssertInProduction, "assert is used outside test code");
}

}  // namespace tolvar
