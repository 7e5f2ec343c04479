// What one pass of the rules over a file's text works with: the text's
// needle index, the emitter into a file's analysis and the rule context
// over both. A whole run's pass and the server's pass over an edited
// statement build it alike, so no context field is set in one and
// forgotten in the other.
#pragma once

#include "analysis/analysis.h"
#include "facts/project_facts.h"
#include "rules/emission.h"
#include "rules/rule_context.h"
#include "source/source_file.h"
#include "source/text_index.h"

namespace tolvar {

struct RulePass {
  // Findings and the project checks' notes go to `into`. The arguments
  // must outlive the pass.
  RulePass(const SourceFile& file, const AnalysisSettings& settings, const FileFacts& facts,
           FileAnalysis& into);
  RulePass(const RulePass&) = delete;
  RulePass& operator=(const RulePass&) = delete;

  TextIndex text_index;
  Emitter emitter;
  RuleContext ctx;
};

}  // namespace tolvar
