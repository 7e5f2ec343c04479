#include "analysis/rule_pass.h"

namespace tolvar {

RulePass::RulePass(const SourceFile& file, const AnalysisSettings& settings, const FileFacts& facts,
                   FileAnalysis& into)
    : text_index(file.text),
      emitter(into.path, file.text, settings.enabled, into.findings),
      ctx{.source = file.text,
          .text_index = text_index,
          .emitter = emitter,
          .config = settings.config,
          .return_types = facts.return_types,
          .widget_classes = facts.widget_classes,
          .project_notes = into.project_notes} {}

}  // namespace tolvar
