/*
 * Builds self-contained findings from reported nodes and sorts the collected list. The node form
 * reduces its node to a start byte and point for the positional form, which filters by
 * configuration and suppressions before it appends to the caller's list. Sorting is a separate
 * step over that list.
 */
#include <algorithm>

#include "report/suppression.h"
#include "rules/rule_context.h"

namespace tolvar {
namespace {

bool rule_switched_off(const Config& config, std::string_view code) {
  const auto entry = config.rules.find(code);
  return entry != config.rules.end() && !entry->second;
}

}  // namespace

void emit_diagnostic(std::vector<Diagnostic>& findings, std::string_view path,
                     LineSuppressions& suppressions, TSNode node, std::string_view code,
                     std::string_view message, const Config& config, bool strict) {
  emit_diagnostic_at(findings, path, suppressions, ts_node_start_byte(node),
                     ts_node_start_point(node), code, message, config, strict);
}

void emit_diagnostic_at(std::vector<Diagnostic>& findings, std::string_view path,
                        LineSuppressions& suppressions, std::uint32_t start_byte, TSPoint start,
                        std::string_view code, std::string_view message, const Config& config,
                        bool strict) {
  // Strict bypasses the configuration's switches only; suppressions still apply below.
  if (!strict && rule_switched_off(config, code)) return;
  if (suppressions.silence(start_byte, start.column, code)) return;
  const RuleInfo& rule = lookup_rule(code);
  // Texts are copied, so the finding does not depend on the caller's views. Row and column are
  // widened before the 1 is added, so the largest 32-bit value cannot wrap to 0.
  findings.push_back(Diagnostic{
      .path = std::string(path),
      .line = std::uint64_t{start.row} + 1,
      .column = std::uint64_t{start.column} + 1,
      .code = std::string(code),
      .name = std::string(rule.name),
      .severity = rule.severity,
      .message = std::string(message),
      .recommendation = std::string(rule.recommendation),
  });
}

void sort_diagnostics(std::vector<Diagnostic>& diagnostics) {
  // std::string compares as unsigned bytes through char_traits<char>::compare.
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     // One compare() call tells both whether the paths differ and which comes
                     // first.
                     if (int order = a.path.compare(b.path); order != 0) return order < 0;
                     if (a.line != b.line) return a.line < b.line;
                     if (a.column != b.column) return a.column < b.column;
                     return a.code < b.code;
                   });
}

}  // namespace tolvar
