// TOL-001 predicate-in-function: a function body that opens with a short
// if statement that returns, so the predicate belongs to the caller.
#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// A short predicate is at most three lines long.
constexpr std::size_t MAX_PREDICATE_LINES = 3;

// Whether a node's text has more than `limit` lines (the pieces between line
// feeds, without an empty piece after a final line feed). Counting stops
// past the limit: if statements nest, and a long one is not read to its end.
bool has_more_lines_than(std::string_view text, std::size_t limit) {
  std::size_t feeds = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    if (++feeds > limit) return true;
  }
  const std::size_t lines = text.empty() || text.back() == '\n' ? feeds : feeds + 1;
  return lines > limit;
}

}  // namespace

void check_predicate_in_function(const RuleContext& ctx, TSNode function) {
  const auto body = field_child(function, "body");
  if (!body) return;
  const auto first = named_child(*body, 0);
  if (!first || kind_of(*first) != NodeKind::IfStatement) return;
  const std::string_view text = node_text(*first, ctx.source);
  if (has_more_lines_than(text, MAX_PREDICATE_LINES) || !contains(text, "return")) return;
  emit(ctx, *first, Rule::PredicateInFunction, "function immediately returns based on a predicate");
}

}  // namespace tolvar
