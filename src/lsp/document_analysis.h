// The analysis of an open document against the project: after edits, only
// the statement they lie in is walked again where that gives the findings
// of a whole analysis, with what the document's last analysis kept.
#pragma once

#include "analysis/project.h"
#include "lsp/document.h"

namespace tolvar::lsp {

// The document's tree must be up to date (update_tree).
DocumentAnalysis analyse_document(Project& project, Document& document);

}  // namespace tolvar::lsp
