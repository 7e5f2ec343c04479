#include "rules/checks.h"

namespace tolvar {

void check_redundant_annotation(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_none_polymorphism(const RuleContext& /*ctx*/, TSNode /*node*/) {}

}  // namespace tolvar
