#include "lsp/document_analysis.h"

#include <optional>

namespace tolvar::lsp {

DocumentAnalysis analyse_document(Project& project, Document& document) {
  const EditScope* trusted = trusted_scope(document.edits);
  const std::optional<EditScope> scope =
      trusted ? std::optional<EditScope>(*trusted) : std::nullopt;
  // Until this analysis is through, nothing kept is trusted (it may stop
  // for want of memory half-way).
  document.edits = DocumentEdits{};
  DocumentAnalysis analysis = project.analyse_document(document.file, root_node(*document.tree),
                                                       document.kept, scope ? &*scope : nullptr);
  document.edits.whole = false;
  return analysis;
}

}  // namespace tolvar::lsp
