// The rules: one row each, in code order. A rule is named in code by its
// Rule value, so a mistyped code fails to compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar {

enum class Severity : std::uint8_t { Warning, Error };

std::string_view severity_text(Severity severity);

enum class Rule : std::uint8_t {
  PredicateInFunction,
  LoftFromCaller,
  NestedImport,
  DocstringConvention,
  RedundantTypeHint,
  PytestExpectedLeft,
  LoggingDynamicQuote,
  ModuleOrder,
  EmptyStringReturn,
  AssertInProduction,
  NonePolymorphism,
  DirectRaisesOnly,
  WidgetTooltip,
  QtModelParent,
  // scripts/new-rule adds rules above this line.
};

struct RuleInfo {
  Rule rule;
  std::string_view code;
  std::string_view name;
  std::string_view recommendation;
  Severity severity;
};

inline constexpr auto RULE_TABLE = std::to_array<RuleInfo>({
    {Rule::PredicateInFunction, "TOL-001", "predicate-in-function",
     "Move the predicate to the caller so this function always performs work.", Severity::Warning},
    {Rule::LoftFromCaller, "TOL-002", "loft-from-caller",
     "Pass the queried value instead of the complex object when the object is not "
     "otherwise used.",
     Severity::Warning},
    {Rule::NestedImport, "TOL-003", "nested-import",
     "Move the import to module scope, or add an immediately preceding NOTE comment "
     "explaining why it is nested.",
     Severity::Error},
    {Rule::DocstringConvention, "TOL-004", "docstring-convention",
     "Use the configured docstring markup for parameters mentioned in the summary.",
     Severity::Warning},
    {Rule::RedundantTypeHint, "TOL-005", "redundant-type-hint",
     "Remove the redundant local annotation; the locally defined callee already "
     "provides its return type.",
     Severity::Error},
    {Rule::PytestExpectedLeft, "TOL-006", "pytest-expected-left",
     "Put the expected value on the left side of a pytest equality assertion.", Severity::Warning},
    {Rule::LoggingDynamicQuote, "TOL-007", "logging-dynamic-quote",
     "Wrap a logging placeholder in quotes, for example `message \"%s\"`.", Severity::Warning},
    {Rule::ModuleOrder, "TOL-008", "module-order",
     "Keep module declarations ordered as globals, classes, then functions.", Severity::Warning},
    {Rule::EmptyStringReturn, "TOL-009", "empty-string-return",
     "Return None for a not-found result and include None in the return annotation.",
     Severity::Error},
    {Rule::AssertInProduction, "TOL-010", "assert-in-production",
     "Raise an explicit exception instead of assert in non-test code.", Severity::Error},
    {Rule::NonePolymorphism, "TOL-011", "none-polymorphism",
     "Prefer a polymorphic truthiness check (`if value:`) for a Foo | None value.",
     Severity::Warning},
    {Rule::DirectRaisesOnly, "TOL-012", "direct-raises-only",
     "Document Raises only for exceptions raised directly by this function.", Severity::Error},
    {Rule::WidgetTooltip, "TOL-013", "widget-tooltip",
     "Set a non-empty static tooltip, or add a comment explaining why no tooltip is "
     "appropriate.",
     Severity::Warning},
    {Rule::QtModelParent, "TOL-014", "qt-model-parent",
     "Construct Qt models and proxies with a parent; subclasses should forward parent "
     "to super().__init__().",
     Severity::Error},
    // scripts/new-rule adds rows above this line.
});

inline constexpr std::size_t RULE_COUNT = RULE_TABLE.size();

// Each rule's row sits at its own position, so a lookup is an index.
static_assert([] {
  for (std::size_t i = 0; i < RULE_COUNT; ++i) {
    if (static_cast<std::size_t>(RULE_TABLE[i].rule) != i) return false;
  }
  return true;
}());

constexpr const RuleInfo& rule_info(Rule rule) {
  return RULE_TABLE[static_cast<std::size_t>(rule)];
}

// The rule's heading anchor in the rule reference: "#tol-001-predicate-in-function".
std::string rule_reference_anchor(const RuleInfo& rule);

}  // namespace tolvar
