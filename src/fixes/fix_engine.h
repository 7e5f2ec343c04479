// The fix engine: the fixes of one file's findings, each checked before it is
// kept. After a batch of fixes is applied the text is parsed and analysed
// again as tolvar would, and the batch is kept only when every finding it
// targets is gone, the tree has no more error or missing nodes than before,
// no block is left without a statement, every line written ends as the
// file's lines end, and no finding appears that was not there before
// (positions mapped through the edits). Batches of non-overlapping fixes go
// together; a batch that fails is tried fix by fix; rounds repeat until
// nothing changes. A file whose tree has an error or missing node gets no
// fix: the tree cannot show what Python would make of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "facts/model_closure.h"
#include "facts/module_imports.h"
#include "fixes/fix.h"
#include "rules/emission.h"
#include "source/source_file.h"
#include "source/syntax_tree.h"

namespace tolvar {

struct FixOptions {
  bool unsafe = false;                   // unsafe fixes too
  EnabledRules selected = every_rule();  // the rules whose findings get fixes
};

// What every file's fixes are computed and checked with.
struct FixContext {
  const AnalysisSettings& settings;
  const NameSet& qt_model_classes;  // the project's, closed
  FixOptions options;
  // What the project's modules import at import time, when gathered: the
  // import hoist withholds a move that may close an import cycle.
  const ProjectImports* project_imports = nullptr;
  // While those are still being gathered, for the count of unsafe fixes
  // only: a hoist counts as offered and leaves its import check here, for
  // when every file's records are in.
  std::vector<ImportRun>* later_import_checks = nullptr;
};

struct FileFixes {
  std::string text;                   // the fixed text (the original when nothing applied)
  std::vector<Fix> applied;           // in the order applied; findings of their round's text
  std::vector<Diagnostic> remaining;  // the findings of the fixed text, in tolvar's order
  // Without --unsafe: how many remaining findings have an unsafe fix on
  // offer (not checked: a count for the summary line).
  std::size_t unsafe_offered = 0;
};

// Whether a finding among them is of a rule the options fix (a file without
// one is left as it is).
bool any_wanted(const std::vector<Diagnostic>& findings, const FixOptions& options);

// Applies every fix that keeps the promise, in rounds. `findings` are the
// file's findings as a run reports them; `tree`, when given, is the parse
// of its text, which spares a second one.
FileFixes fix_file(const SourceFile& file, std::vector<Diagnostic> findings,
                   const FixContext& context, std::optional<SyntaxTree> tree = std::nullopt);

// Lines of a file, from 1, both included.
struct LineSpan {
  std::uint32_t first = 1;
  std::uint32_t last = UINT32_MAX;
};

// Every fix offered for the file's findings on the lines, each checked alone
// against the text (the editor's code actions; apply one, then ask again).
// `findings` are the file's findings as a run reports them; a fix's
// `finding` is its finding's index among them.
std::vector<Fix> offered_fixes(const SourceFile& file, std::vector<Diagnostic> findings,
                               const FixContext& context, LineSpan lines = {});

}  // namespace tolvar
