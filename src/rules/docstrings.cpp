#include "rules/checks.h"

namespace tolvar {

void check_docstring_convention(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_direct_raises(const RuleContext& /*ctx*/, TSNode /*node*/) {}

}  // namespace tolvar
