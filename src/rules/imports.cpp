#include "rules/checks.h"

namespace tolvar {

void check_nested_import(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_module_order(const RuleContext& /*ctx*/, TSNode /*node*/) {}

}  // namespace tolvar
