// TOL-005 redundant-type-hint: a local annotation that repeats the return
// type of the function it calls, when that function is defined in the file.
#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The text up to the first `separator`, or all of it when there is none.
std::string_view before_first(std::string_view text, char separator) {
  return text.substr(0, text.find(separator));
}

}  // namespace

void check_redundant_type_hint(const RuleContext& ctx, TSNode assignment) {
  if (ctx.return_types.empty()) return;
  const std::string_view text = node_text(assignment, ctx.source);
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view target = text.substr(0, equals);
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos) return;
  // Plain character positions on purpose: an "=" or ":" inside the
  // annotation cuts it short, and then it simply no longer matches.
  const std::string_view annotation = trim(before_first(target.substr(colon + 1), ':'));
  const auto callee = called_name(trim(text.substr(equals + 1)));
  if (!callee) return;
  const auto found = ctx.return_types.find(*callee);
  if (found == ctx.return_types.end() || trim(found->second) != annotation) return;
  emit(ctx, assignment, Rule::RedundantTypeHint,
       "local annotation duplicates the direct callee return type");
}

}  // namespace tolvar
