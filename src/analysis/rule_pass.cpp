#include "analysis/rule_pass.h"

namespace tolvar {
namespace {

const NameSet not_closed_yet;

}  // namespace

RulePass::RulePass(const SourceFile& file, const AnalysisSettings& settings, const FileFacts& facts,
                   FileAnalysis& into, const NameSet* closed_models)
    : text_index(file.text),
      emitter(into.path, file.text, settings.enabled, into.findings),
      ctx{.source = file.text,
          .text_index = text_index,
          .emitter = emitter,
          .config = settings.config,
          .return_types = facts.return_types,
          .widget_classes = facts.widget_classes,
          .qt_model_classes = closed_models != nullptr ? *closed_models : not_closed_yet,
          .pending_model_classes =
              closed_models != nullptr ? nullptr : &into.pending_model_classes} {}

}  // namespace tolvar
