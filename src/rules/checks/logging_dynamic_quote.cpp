// TOL-007 logging-dynamic-quote: a logging call whose %s or %r placeholder
// stands without quotes around it.
#include "rules/checks.h"

namespace tolvar {

void check_logging_dynamic_quote(const RuleContext& ctx, TSNode call) {
  // Calls nest, so the call's text is never searched: the file's needle
  // positions answer instead.
  if (!node_holds(ctx, call, "logging.") && !node_holds(ctx, call, "logger.")) return;
  if (!node_holds(ctx, call, "%s") && !node_holds(ctx, call, "%r")) return;
  for (const std::string_view quoted : {"'%s'", "'%r'", "\"%s\"", "\"%r\""}) {
    if (node_holds(ctx, call, quoted)) return;
  }
  emit(ctx, call, Rule::LoggingDynamicQuote, "logging placeholder is not quoted");
}

}  // namespace tolvar
