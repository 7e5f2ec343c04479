// TOL-002 loft-from-caller: parameters that a function only uses for one
// method call, so that the caller could pass the queried value instead.
#include <string>
#include <vector>

#include "rules/checks.h"
#include "rules/parameter_patterns.h"
#include "rules/parameters.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

bool has_private_name(const RuleContext& ctx, TSNode definition) {
  const auto name = field_child(definition, "name");
  if (!name) return false;
  const std::string_view text = node_text(*name, ctx.source);
  return !text.empty() && text.front() == '_';
}

// Private functions, dunder methods and everything inside a private class, at
// any depth, are exempt unless the configuration asks for them.
bool is_exempt_as_private(const RuleContext& ctx, TSNode function) {
  if (!ctx.config.tol002_skip_private_definitions) return false;
  if (has_private_name(ctx, function)) return true;
  for (const TSNode& ancestor : ctx.ancestors) {
    if (kind_of(ancestor) == NodeKind::ClassDefinition && has_private_name(ctx, ancestor)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string_view> examined_names(const RuleContext& ctx, TSNode parameters) {
  std::vector<std::string_view> names;
  for_each_named_child(parameters, [&](TSNode parameter) {
    const std::string_view name = parameter_name(node_text(parameter, ctx.source));
    if (!name.empty() && name != "self" && name != "cls") names.push_back(name);
  });
  return names;
}

// `a`; `a` and `b`; `a`, `b`, and `c`.
std::string names_list(const std::vector<FlaggedParameter>& flagged) {
  std::string list;
  for (std::size_t i = 0; i < flagged.size(); ++i) {
    if (i > 0) list += flagged.size() == 2 ? " and " : i + 1 == flagged.size() ? ", and " : ", ";
    list.append("`").append(flagged[i].name).append("`");
  }
  return list;
}

// The callee when every flagged parameter has one and they all agree.
std::optional<std::string_view> single_callee(const std::vector<FlaggedParameter>& flagged) {
  std::optional<std::string_view> callee;
  for (const FlaggedParameter& parameter : flagged) {
    if (!parameter.callee || (callee && *callee != *parameter.callee)) return std::nullopt;
    callee = parameter.callee;
  }
  return callee;
}

std::string loft_message(const std::vector<FlaggedParameter>& flagged) {
  const bool one = flagged.size() == 1;
  std::string message = one ? "parameter " : "parameters ";
  message += names_list(flagged);
  message += one ? " is" : " are";
  message += " only queried once; loft ";
  message += one ? "its queried value" : "their queried values";
  if (const auto callee = single_callee(flagged)) {
    message.append(" to `").append(*callee).append("`");
  } else {
    message += " into the caller";
  }
  return message;
}

}  // namespace

void check_loft_from_caller(const RuleContext& ctx, TSNode function) {
  if (is_exempt_as_private(ctx, function)) return;
  const auto parameters = field_child(function, "parameters");
  const auto body = field_child(function, "body");
  if (!parameters || !body) return;
  const std::vector<std::string_view> names = examined_names(ctx, *parameters);
  if (names.empty()) return;
  const std::vector<FlaggedParameter> flagged =
      find_lofted_parameters(node_text(*body, ctx.source), names);
  if (!flagged.empty()) emit(ctx, function, Rule::LoftFromCaller, Message(loft_message(flagged)));
}

}  // namespace tolvar
