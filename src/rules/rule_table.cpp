#include "rules/rule_table.h"

#include <cstdio>
#include <cstdlib>

namespace tolvar {

const std::array<RuleInfo, 14> RULE_TABLE = {{
    {"TOL-001", "predicate-in-function",
     "Move the predicate to the caller so this function always performs work.", Severity::Warning},
    {"TOL-002", "loft-from-caller",
     "Pass the queried value instead of the complex object when the object is not "
     "otherwise used.",
     Severity::Warning},
    {"TOL-003", "nested-import",
     "Move the import to module scope, or add an immediately preceding NOTE comment "
     "explaining why it is nested.",
     Severity::Error},
    {"TOL-004", "docstring-convention",
     "Use the configured docstring markup for parameters mentioned in the summary.",
     Severity::Warning},
    {"TOL-005", "redundant-type-hint",
     "Remove the redundant local annotation; the locally defined callee already "
     "provides its return type.",
     Severity::Error},
    {"TOL-006", "pytest-expected-left",
     "Put the expected value on the left side of a pytest equality assertion.", Severity::Warning},
    {"TOL-007", "logging-dynamic-quote",
     "Wrap a logging placeholder in quotes, for example `message \"%s\"`.", Severity::Warning},
    {"TOL-008", "module-order",
     "Keep module declarations ordered as globals, classes, then functions.", Severity::Warning},
    {"TOL-009", "empty-string-return",
     "Return None for a not-found result and include None in the return annotation.",
     Severity::Error},
    {"TOL-010", "assert-in-production",
     "Raise an explicit exception instead of assert in non-test code.", Severity::Error},
    {"TOL-011", "none-polymorphism",
     "Prefer a polymorphic truthiness check (`if value:`) for a Foo | None value.",
     Severity::Warning},
    {"TOL-012", "direct-raises-only",
     "Document Raises only for exceptions raised directly by this function.", Severity::Error},
    {"TOL-013", "widget-tooltip",
     "Set a non-empty static tooltip, or add a comment explaining why no tooltip is "
     "appropriate.",
     Severity::Warning},
    {"TOL-014", "qt-model-parent",
     "Construct Qt models and proxies with a parent; subclasses should forward parent "
     "to super().__init__().",
     Severity::Error},
}};

std::string_view severity_text(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

const RuleInfo& lookup_rule(std::string_view code) {
  for (const RuleInfo& rule : RULE_TABLE) {
    if (rule.code == code) return rule;
  }
  std::fprintf(stderr, "tolvar: internal error: registered rule\n");
  std::abort();
}

}  // namespace tolvar
