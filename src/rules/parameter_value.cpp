#include "rules/checks.h"

namespace tolvar {

void check_loft_from_caller(const RuleContext& /*ctx*/, TSNode /*node*/) {}

}  // namespace tolvar
