/*
 * Works out which rules report in a run, and stores a reported node as a finding unless its rule
 * is off or a suppression silences it.
 */
#include "rules/emission.h"

namespace tolvar {

EnabledRules every_rule() {
  EnabledRules enabled;
  enabled.fill(true);
  return enabled;
}

EnabledRules rules_enabled_by(const Config& config) {
  EnabledRules enabled = every_rule();
  for (const RuleInfo& rule : RULE_TABLE) {
    const auto entry = config.rules.find(rule.code);
    // A rule without an entry stays on; only an entry holding false clears its slot.
    if (entry != config.rules.end() && !entry->second) {
      enabled[static_cast<std::size_t>(rule.rule)] = false;
    }
  }
  return enabled;
}

void Emitter::at(const FindingNode& node, TSPoint start, Rule rule, Message message) {
  if (!enabled_[static_cast<std::size_t>(rule)]) return;
  if (suppressions_.silence(node.start, start.column, rule_info(rule).code)) return;
  findings_.push_back(Diagnostic{
      .path = path_,
      .line = start.row + 1,
      .column = start.column + 1,
      .node = node,
      .rule = rule,
      .message = std::move(message),
  });
}

}  // namespace tolvar
