// Docstring rules: MkDocs parameter references written with asterisks
// (TOL-004) and a documented Raises section without a direct raise (TOL-012).
#include <string>

#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// Shorter parameter names are too likely to stand between asterisks by chance.
constexpr std::size_t kMinReferencedNameLength = 2;

// The body's first statement when it opens with a quote (no string prefix).
std::optional<TSNode> docstring_of(const RuleContext& ctx, TSNode body) {
  const auto first = named_child(body, 0);
  if (!first) return std::nullopt;
  const std::string_view text = node_text(*first, ctx.source);
  if (text.empty() || (text.front() != '"' && text.front() != '\'')) return std::nullopt;
  return first;
}

// A parameter's text up to its annotation: `count: int` gives count, while
// `count=3` and `*args` stay whole.
std::string_view parameter_name(std::string_view text) {
  return trim(text.substr(0, text.find(':')));
}

bool mentions_with_asterisks(std::string_view docstring, std::string_view name) {
  std::string emphasised;
  emphasised.reserve(name.size() + 2);
  emphasised.append("*").append(name).append("*");
  return contains(docstring, emphasised);
}

// True when a raise statement lies below `top`, outside nested functions.
bool has_direct_raise(TSNode top) {
  bool found = false;
  walk_descendants(top, [&](TSNode node) {
    if (is_kind(node, "raise_statement")) {
      found = true;
      return Descend::Stop;
    }
    return is_kind(node, "function_definition") ? Descend::Over : Descend::Into;
  });
  return found;
}

}  // namespace

void check_docstring_convention(const RuleContext& ctx, TSNode function) {
  if (!equals_ignoring_ascii_case(ctx.config.docstring_convention, "mkdocs")) return;
  const auto parameters = field_child(function, "parameters");
  const auto body = field_child(function, "body");
  if (!parameters || !body) return;
  const auto docstring = docstring_of(ctx, *body);
  if (!docstring) return;
  const std::string_view text = node_text(*docstring, ctx.source);
  bool reported = false;
  for_each_named_child(*parameters, [&](TSNode parameter) {
    const std::string_view name = parameter_name(node_text(parameter, ctx.source));
    if (reported || name.size() < kMinReferencedNameLength) return;
    if (!mentions_with_asterisks(text, name)) return;
    emit(ctx, *docstring, "TOL-004", "MkDocs parameter references use backticks, not asterisks");
    reported = true;
  });
}

void check_direct_raises(const RuleContext& ctx, TSNode function) {
  if (!contains(node_text(function, ctx.source), "Raises:")) return;
  const auto body = field_child(function, "body");
  if (body && has_direct_raise(*body)) return;
  emit(ctx, function, "TOL-012",
       "docstring documents Raises but this function has no direct raise");
}

}  // namespace tolvar
