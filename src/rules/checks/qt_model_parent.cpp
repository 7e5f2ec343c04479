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

bool any_qt_model_base(const std::vector<std::string>& bases, const NameSet& qt_model_classes) {
  for (const std::string& base : bases) {
    if (is_qt_model_base(base, qt_model_classes)) return true;
  }
  return false;
}

}  // namespace

std::optional<CheckRecord> note_qt_model_subclass(const RuleContext& ctx, TSNode class_definition) {
  const auto superclasses = field_child(class_definition, "superclasses");
  if (!superclasses) return std::nullopt;
  if (forwards_parent(ctx, class_definition)) return std::nullopt;
  const auto bases = base_names(node_text(*superclasses, ctx.source));
  return ModelSubclassRecord{{bases.begin(), bases.end()}};
}

// A class that reports already reports with every class that the import
// roots' files add; one that does not may report with them.
bool qt_model_subclass_open(const CheckRecord& record, const ProjectView& project) {
  const auto* subclass = std::get_if<ModelSubclassRecord>(&record);
  return subclass != nullptr && !any_qt_model_base(subclass->bases, project.qt_model_classes);
}

void decide_qt_model_subclass(const ProjectNote& note, const ProjectView& project,
                              Emitter& emitter) {
  const auto* subclass = std::get_if<ModelSubclassRecord>(&note.record);
  if (subclass == nullptr || !any_qt_model_base(subclass->bases, project.qt_model_classes)) return;
  emitter.at(note.node, note.start, Rule::QtModelParent, SUBCLASS_MESSAGE);
}

}  // namespace tolvar
