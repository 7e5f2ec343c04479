// Function shape: a body that opens with a short early-return predicate
// (TOL-001), empty strings returned as a not-found value (TOL-009) and
// assertions in production code (TOL-010).

#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// A short predicate is at most three lines long.
constexpr std::size_t kMaxPredicateLines = 3;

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

bool returns_empty_string(std::string_view return_text) {
  const std::string_view trimmed = trim(return_text);
  return trimmed == "return \"\"" || trimmed == "return ''";
}

// The TOL-009 message for a function: a function without a return annotation
// counts as annotated None.
std::string_view empty_string_message(const RuleContext& ctx, TSNode function) {
  const auto return_type = field_child(function, "return_type");
  const std::string_view annotation =
      return_type ? node_text(*return_type, ctx.source) : std::string_view("None");
  return contains(annotation, "None")
             ? "empty string is returned; use `return None`"
             : "empty string is returned; use `return None` and add `None` to this "
               "function's return annotation";
}

}  // namespace

void check_predicate_in_function(const RuleContext& ctx, TSNode function) {
  const auto body = field_child(function, "body");
  if (!body) return;
  const auto first = named_child(*body, 0);
  if (!first || kind_of(*first) != NodeKind::IfStatement) return;
  const std::string_view text = node_text(*first, ctx.source);
  if (has_more_lines_than(text, kMaxPredicateLines) || !contains(text, "return")) return;
  emit(ctx, *first, "TOL-001", "function immediately returns based on a predicate");
}

void check_empty_string_return(const RuleContext& ctx, TSNode return_statement) {
  if (!returns_empty_string(node_text(return_statement, ctx.source))) return;
  // Every function whose body holds the statement at any depth (nested
  // functions, classes and lambdas included) reports it under its own
  // annotation, the outermost first. Judged here, at the statement, rather
  // than by scanning each function's body, which nesting would repeat.
  const std::span<const TSNode> chain = ctx.ancestors;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (kind_of(chain[i]) != NodeKind::FunctionDefinition) continue;
    const auto body = field_child(chain[i], "body");
    const TSNode below = i + 1 < chain.size() ? chain[i + 1] : return_statement;
    if (!body || !ts_node_eq(*body, below)) continue;
    emit(ctx, return_statement, "TOL-009", empty_string_message(ctx, chain[i]));
  }
}

void check_assert_in_production(const RuleContext& ctx, TSNode assertion) {
  emit(ctx, assertion, "TOL-010", "assert is used outside test code");
}

}  // namespace tolvar
