#include "lsp/document_analysis.h"

#include <optional>

namespace tolvar::lsp {

DocumentAnalysis analyse_document(Project& project, Document& document) {
  const EditedSpan* trusted = trusted_scope(document.edits);
  const std::optional<EditedSpan> scope =
      trusted ? std::optional<EditedSpan>(*trusted) : std::nullopt;
  // Until this analysis is through, nothing kept is trusted (it may stop
  // for want of memory half-way).
  document.edits = EditsSinceAnalysis{};
  DocumentAnalysis analysis = project.analyse_document(
      document.file, root_node(*document.tree), document.last_analysis, scope ? &*scope : nullptr);
  document.edits.whole = false;
  return analysis;
}

}  // namespace tolvar::lsp
