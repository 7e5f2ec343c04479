// What every node check receives: the file, its facts and where findings go.
#pragma once

#include <tree_sitter/api.h>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/config.h"
#include "report/suppression.h"
#include "rules/rule_table.h"
#include "source/project_facts.h"
#include "source/text_index.h"

namespace tolvar {

// A Qt model subclass check waiting for the project's Qt model classes: what
// the decision needs once every project file has been seen. Only classes that
// do not forward a parent are kept, since the others never report.
struct PendingModelClass {
  std::vector<std::string> bases;
  std::uint32_t start_byte;
  TSPoint start;
};

struct RuleContext {
  std::string_view source;
  // Needle positions and suppression comments of the file, found on demand.
  TextIndex& text_index;
  LineSuppressions& suppressions;
  std::vector<Diagnostic>& diagnostics;
  // The file's path converted to text (invalid UTF-8 as U+FFFD).
  std::string_view path;
  const Config& config;
  bool strict;
  const ReturnTypes& return_types;
  const NameSet& widget_classes;
  const NameSet& qt_model_classes;
  // The ancestors of the node being checked, root first; kept by the walk so
  // that checks never climb the tree with ts_node_parent.
  std::span<const TSNode> ancestors = {};
  // When set, the Qt model subclass check defers its decision to here
  // because the project's Qt model classes are not closed yet.
  std::vector<PendingModelClass>* pending_model_classes = nullptr;
};

// Reports a finding at `node` through enablement, suppression and position.
void emit_diagnostic(std::vector<Diagnostic>& findings, std::string_view path,
                     LineSuppressions& suppressions, TSNode node, std::string_view code,
                     std::string_view message, const Config& config, bool strict);

// The same for a finding known only by its start, for checks that are
// finished after the node's tree is gone.
void emit_diagnostic_at(std::vector<Diagnostic>& findings, std::string_view path,
                        LineSuppressions& suppressions, std::uint32_t start_byte, TSPoint start,
                        std::string_view code, std::string_view message, const Config& config,
                        bool strict);

inline void emit(const RuleContext& ctx, TSNode node, std::string_view code,
                 std::string_view message) {
  emit_diagnostic(ctx.diagnostics, ctx.path, ctx.suppressions, node, code, message, ctx.config,
                  ctx.strict);
}

// Stable sort by path bytes, line, column and code.
void sort_diagnostics(std::vector<Diagnostic>& diagnostics);

// Whether `needle` lies inside the node's text, without searching that text.
inline bool node_holds(const RuleContext& ctx, TSNode node, std::string_view needle) {
  return ctx.text_index.occurs_within(needle, ts_node_start_byte(node), ts_node_end_byte(node));
}

}  // namespace tolvar
