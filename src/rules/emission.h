// Emission: what every finding of one file passes through on its way into
// the file's list (the run's choice of rules, then suppression comments).
#pragma once

#include <tree_sitter/api.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "rules/diagnostic.h"
#include "rules/rule_table.h"
#include "rules/suppression.h"

namespace tolvar {

// The rules that report in a run, by position in the rule table.
using EnabledRules = std::array<bool, RULE_COUNT>;

// Every rule (as under --strict).
EnabledRules every_rule();

// The rules that the configuration's rules table does not switch off.
EnabledRules rules_enabled_by(const Config& config);

class Emitter {
 public:
  Emitter(std::shared_ptr<const std::string> path, std::string_view source,
          const EnabledRules& enabled, std::vector<Diagnostic>& findings)
      : path_(std::move(path)), suppressions_(source), enabled_(enabled), findings_(findings) {}

  // The file's path as text.
  std::string_view path() const { return *path_; }

  // Reports a finding at the node (placed at its start).
  void at(TSNode node, Rule rule, Message message) {
    at(finding_node_of(node), ts_node_start_point(node), rule, std::move(message));
  }

  // The same for a node recorded with its start point, for checks that are
  // finished after the node's tree is gone.
  void at(const FindingNode& node, TSPoint start, Rule rule, Message message);

 private:
  std::shared_ptr<const std::string> path_;
  LineSuppressions suppressions_;
  const EnabledRules& enabled_;
  std::vector<Diagnostic>& findings_;
};

}  // namespace tolvar
