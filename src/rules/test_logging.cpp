#include "rules/checks.h"

namespace tolvar {

void check_pytest_equality(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_logging_placeholder(const RuleContext& /*ctx*/, TSNode /*node*/) {}

}  // namespace tolvar
