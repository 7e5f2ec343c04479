// TOL-014 qt-model-parent: Qt item models and proxies get a parent, and Qt model subclasses
// accept one and hand it to the base initializer.
#include "facts/project_facts.h"
#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// Calls nest, so their texts are never searched: the file's needle
// positions answer instead.
bool builds_tested_model(const RuleContext& ctx, TSNode call) {
  return node_holds(ctx, call, "QStandardItemModel(") ||
         node_holds(ctx, call, "QSortFilterProxyModel(");
}

bool lacks_parent(const RuleContext& ctx, TSNode call) {
  return node_text(call, ctx.source).ends_with("()") || node_holds(ctx, call, "(parent=None");
}

}  // namespace

void check_qt_model_constructor(const RuleContext& ctx, TSNode call) {
  // The whole call text is tested, so an outer call ending in "()" around a
  // fresh model reports as well; that is the rule's documented reach.
  if (builds_tested_model(ctx, call) && lacks_parent(ctx, call)) {
    emit(ctx, call, Rule::QtModelParent, "Qt model or proxy is constructed without a parent");
  }
}

namespace {

constexpr std::string_view SUBCLASS_MESSAGE =
    "Qt model subclass initializer must accept parent and forward it to super().__init__()";

bool forwards_parent(const RuleContext& ctx, TSNode class_definition) {
  return node_holds(ctx, class_definition, "def __init__(") &&
         node_holds(ctx, class_definition, "super().__init__(parent");
}

template <typename Bases>
bool any_qt_model_base(const Bases& bases, const NameSet& qt_model_classes) {
  for (std::string_view base : bases) {
    if (is_qt_model_base(base, qt_model_classes)) return true;
  }
  return false;
}

}  // namespace

void check_qt_model_subclass(const RuleContext& ctx, TSNode class_definition) {
  const auto superclasses = field_child(class_definition, "superclasses");
  if (!superclasses) return;
  if (forwards_parent(ctx, class_definition)) return;
  const auto bases = base_names(node_text(*superclasses, ctx.source));
  if (ctx.pending_model_classes != nullptr) {
    ctx.pending_model_classes->push_back(PendingModelClass{{bases.begin(), bases.end()},
                                                           finding_node_of(class_definition),
                                                           ts_node_start_point(class_definition)});
    return;
  }
  if (!any_qt_model_base(bases, ctx.qt_model_classes)) return;
  emit(ctx, class_definition, Rule::QtModelParent, SUBCLASS_MESSAGE);
}

void finish_qt_model_subclasses(const std::vector<PendingModelClass>& pending,
                                const NameSet& qt_model_classes, Emitter& emitter) {
  for (const PendingModelClass& model : pending) {
    if (!any_qt_model_base(model.bases, qt_model_classes)) continue;
    emitter.at(model.node, model.start, Rule::QtModelParent, SUBCLASS_MESSAGE);
  }
}

}  // namespace tolvar
