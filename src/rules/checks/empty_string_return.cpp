// TOL-009 empty-string-return: an empty string returned as a not-found
// value, reported for every function whose body holds the return.
#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

bool returns_empty_string(std::string_view return_text) {
  const std::string_view trimmed = trim(return_text);
  return trimmed == "return \"\"" || trimmed == "return ''";
}

// The message for a function: a function without a return annotation counts
// as annotated None.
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
    emit(ctx, return_statement, Rule::EmptyStringReturn, empty_string_message(ctx, chain[i]));
  }
}

}  // namespace tolvar
