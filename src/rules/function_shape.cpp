#include "rules/checks.h"

namespace tolvar {

void check_predicate_in_function(const RuleContext& /*ctx*/, TSNode /*function*/) {}

void check_empty_string_return(const RuleContext& /*ctx*/, TSNode /*function*/) {}

void check_assert_in_production(const RuleContext& ctx, TSNode assertion) {
  emit(ctx, assertion, "TOL-010", "assert is used outside test code");
}

}  // namespace tolvar
