// TOL-005 (a local annotation that repeats the direct callee's return type)
// and TOL-011 (an identity test against None where the union form is used).
// Both are plain text searches over node texts.
#include <algorithm>

#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The text up to the first `separator`, or all of it when there is none.
std::string_view before_first(std::string_view text, char separator) {
  return text.substr(0, text.find(separator));
}

// Whether `text` holds " is not None" or " is None", found through the
// rarer "None" rather than through every space.
bool has_identity_test_against_none(std::string_view text) {
  for (std::size_t at = text.find("None"); at != std::string_view::npos;
       at = text.find("None", at + 1)) {
    const std::string_view before = text.substr(0, at);
    if (before.ends_with(" is not ") || before.ends_with(" is ")) return true;
  }
  return false;
}

// Whether `text` holds " | None". The enclosing function is scanned once for
// every if statement in it, so the search is anchored on the rare "|".
bool has_union_with_none(std::string_view text) {
  for (std::size_t at = text.find("| None"); at != std::string_view::npos;
       at = text.find("| None", at + 1)) {
    if (at > 0 && text[at - 1] == ' ') return true;
  }
  return false;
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
  const std::string_view value = trim(text.substr(equals + 1));
  const std::string_view callee = trim(before_first(value, '('));
  const auto found = ctx.return_types.find(callee);
  if (found == ctx.return_types.end()) return;
  if (trim(found->second) == annotation) {
    emit(ctx, assignment, "TOL-005", "local annotation duplicates the direct callee return type");
  }
}

void check_none_polymorphism(const RuleContext& ctx, TSNode if_statement) {
  // The cheap, usually failing test on the statement first; the enclosing
  // function's text can be far larger.
  const std::string_view text = node_text(if_statement, ctx.source);
  if (!has_identity_test_against_none(text)) return;
  const auto function =
      std::find_if(ctx.ancestors.rbegin(), ctx.ancestors.rend(),
                   [](TSNode ancestor) { return kind_of(ancestor) == NodeKind::FunctionDefinition; });
  if (function == ctx.ancestors.rend()) return;
  if (!has_union_with_none(node_text(*function, ctx.source))) return;
  emit(ctx, if_statement, "TOL-011",
       "consider a polymorphic truthiness check instead of `is not None`");
}

}  // namespace tolvar
