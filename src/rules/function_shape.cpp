// Function shape: a body that opens with a short early-return predicate
// (TOL-001), empty strings returned as a not-found value (TOL-009) and
// assertions in production code (TOL-010).
#include <algorithm>

#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// A short predicate is at most three lines long.
constexpr std::size_t kMaxPredicateLines = 3;

// Lines of a node's text: the pieces between line feeds, without an empty
// piece after a final line feed.
std::size_t count_lines(std::string_view text) {
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return text.empty() || text.back() == '\n' ? feeds : feeds + 1;
}

// What one TOL-009 scan needs besides the node in hand: the file's context
// and the return annotation of the function whose body is scanned.
struct EmptyStringScan {
  const RuleContext& ctx;
  std::string_view annotation;
};

bool returns_empty_string(std::string_view return_text) {
  const std::string_view trimmed = trim(return_text);
  return trimmed == "return \"\"" || trimmed == "return ''";
}

// Reports every `return ""` / `return ''` below `top`, nested functions,
// classes and lambdas included, judged by the scanned function's annotation.
void scan_empty_string_returns(TSNode top, const EmptyStringScan& scan) {
  const std::string_view message =
      contains(scan.annotation, "None")
          ? "empty string is returned; use `return None`"
          : "empty string is returned; use `return None` and add `None` to this "
            "function's return annotation";
  walk_subtree(top, [&](TSNode node) {
    if (is_kind(node, "return_statement") &&
        returns_empty_string(node_text(node, scan.ctx.source))) {
      emit(scan.ctx, node, "TOL-009", message);
    }
    return Descend::Into;
  });
}

}  // namespace

void check_predicate_in_function(const RuleContext& ctx, TSNode function) {
  const auto body = field_child(function, "body");
  if (!body) return;
  const auto first = named_child(*body, 0);
  if (!first || !is_kind(*first, "if_statement")) return;
  const std::string_view text = node_text(*first, ctx.source);
  if (!contains(text, "return") || count_lines(text) > kMaxPredicateLines) return;
  emit(ctx, *first, "TOL-001", "function immediately returns based on a predicate");
}

void check_empty_string_return(const RuleContext& ctx, TSNode function) {
  const auto body = field_child(function, "body");
  if (!body) return;
  // Cheap pre-test: a reported statement's text lies inside the body's text.
  const std::string_view body_text = node_text(*body, ctx.source);
  if (!contains(body_text, "return \"\"") && !contains(body_text, "return ''")) return;
  const auto return_type = field_child(function, "return_type");
  const std::string_view annotation =
      return_type ? node_text(*return_type, ctx.source) : std::string_view("None");
  scan_empty_string_returns(*body, EmptyStringScan{ctx, annotation});
}

void check_assert_in_production(const RuleContext& ctx, TSNode assertion) {
  emit(ctx, assertion, "TOL-010", "assert is used outside test code");
}

}  // namespace tolvar
