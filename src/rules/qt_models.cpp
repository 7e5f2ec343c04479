// TOL-014: Qt item models and proxies get a parent, and Qt model subclasses
// accept one and hand it to the base initializer.
#include "rules/checks.h"
#include "source/project_facts.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

constexpr std::string_view kModelParentCode = "TOL-014";

// Whether the text holds "QStandardItemModel(" or "QSortFilterProxyModel(":
// one pass over the shared tail "Model(", since nested calls make the walk
// scan the same bytes once per enclosing call.
bool builds_tested_model(std::string_view call_text) {
  for (std::size_t at = call_text.find("Model("); at != std::string_view::npos;
       at = call_text.find("Model(", at + 1)) {
    const std::string_view before = call_text.substr(0, at);
    if (before.ends_with("QStandardItem") || before.ends_with("QSortFilterProxy")) return true;
  }
  return false;
}

bool lacks_parent(std::string_view call_text) {
  return call_text.ends_with("()") || contains(call_text, "(parent=None");
}

}  // namespace

void check_qt_model_constructor(const RuleContext& ctx, TSNode call) {
  // The whole call text is tested, so an outer call ending in "()" around a
  // fresh model reports as well; that is the rule's documented reach.
  const std::string_view text = node_text(call, ctx.source);
  if (builds_tested_model(text) && lacks_parent(text)) {
    emit(ctx, call, kModelParentCode, "Qt model or proxy is constructed without a parent");
  }
}

namespace {

constexpr std::string_view kSubclassMessage =
    "Qt model subclass initializer must accept parent and forward it to super().__init__()";

bool forwards_parent(std::string_view class_text) {
  return contains(class_text, "def __init__(") && contains(class_text, "super().__init__(parent");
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
  if (forwards_parent(node_text(class_definition, ctx.source))) return;
  const auto bases = base_names(node_text(*superclasses, ctx.source));
  if (ctx.pending_model_classes != nullptr) {
    ctx.pending_model_classes->push_back(
        PendingModelClass{{bases.begin(), bases.end()},
                          ts_node_start_byte(class_definition),
                          ts_node_start_point(class_definition)});
    return;
  }
  if (!any_qt_model_base(bases, ctx.qt_model_classes)) return;
  emit(ctx, class_definition, kModelParentCode, kSubclassMessage);
}

void finish_qt_model_subclasses(const std::vector<PendingModelClass>& pending,
                                const NameSet& qt_model_classes,
                                std::vector<Diagnostic>& findings, std::string_view path,
                                std::string_view source, const Config& config, bool strict) {
  for (const PendingModelClass& model : pending) {
    if (!any_qt_model_base(model.bases, qt_model_classes)) continue;
    emit_diagnostic_at(findings, path, source, model.start_byte, model.start, kModelParentCode,
                       kSubclassMessage, config, strict);
  }
}

}  // namespace tolvar
