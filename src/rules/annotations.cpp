// TOL-005 (a local annotation that repeats the direct callee's return type)
// and TOL-011 (an identity test against None where the union form is used).
// Both are plain text searches over node texts.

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

void check_redundant_annotation(const RuleContext& ctx, TSNode assignment) {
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
  if (found == ctx.return_types.end()) return;
  if (trim(found->second) == annotation) {
    emit(ctx, assignment, "TOL-005", "local annotation duplicates the direct callee return type");
  }
}

void check_none_polymorphism(const RuleContext& ctx, TSNode if_statement) {
  // If statements nest, and a function holds many of them: their texts are
  // never searched, the file's needle positions answer instead.
  if (!node_holds(ctx, if_statement, " is None") &&
      !node_holds(ctx, if_statement, " is not None")) {
    return;
  }
  const auto function = nearest_ancestor_of_kind(ctx, {NodeKind::FunctionDefinition});
  if (!function || !node_holds(ctx, *function, " | None")) return;
  emit(ctx, if_statement, "TOL-011",
       "consider a polymorphic truthiness check instead of `is not None`");
}

}  // namespace tolvar
