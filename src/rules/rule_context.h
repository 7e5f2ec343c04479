// What every node check receives: the file, its facts and where findings go.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "facts/project_facts.h"
#include "rules/emission.h"
#include "source/text_index.h"

namespace tolvar {

// A Qt model subclass check waiting for the project's Qt model classes: what
// the decision needs once every project file has been seen. Only classes that
// do not forward a parent are kept, since the others never report.
struct PendingModelClass {
  std::vector<std::string> bases;
  FindingNode node;  // the class definition
  TSPoint start;
};

struct RuleContext {
  std::string_view source;
  // Needle positions of the file, found on demand.
  TextIndex& text_index;
  Emitter& emitter;
  const Config& config;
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

inline void emit(const RuleContext& ctx, TSNode node, Rule rule, Message message) {
  ctx.emitter.at(node, rule, std::move(message));
}

// Whether `needle` lies inside the node's text, without searching that text.
inline bool node_holds(const RuleContext& ctx, TSNode node, std::string_view needle) {
  return ctx.text_index.occurs_within(needle, ts_node_start_byte(node), ts_node_end_byte(node));
}

// Whether the file is test code: the path's text mentions "test" anywhere.
inline bool in_test_path(const RuleContext& ctx) {
  return ctx.emitter.path().find("test") != std::string_view::npos;
}

}  // namespace tolvar
