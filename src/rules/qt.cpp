#include "rules/checks.h"

namespace tolvar {

void check_qt_model_constructor(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_empty_tooltip(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_widget_assignment(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_qt_model_subclass(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_widget_construction(const RuleContext& /*ctx*/, TSNode /*node*/) {}

void check_function_widgets(const RuleContext& /*ctx*/, TSNode /*node*/) {}

}  // namespace tolvar
