// An open document: the editor's text, not the file on disk, with its syntax
// tree kept between edits so that tree-sitter reparses only what changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/incremental_analysis.h"
#include "lsp/edits_since_analysis.h"
#include "lsp/positions.h"
#include "source/failure.h"
#include "source/source_file.h"
#include "source/syntax_tree.h"

namespace tolvar::lsp {

// Past this size a document is refused: tree-sitter counts bytes in 32 bits.
inline constexpr std::size_t MAX_DOCUMENT_SIZE = std::size_t{1} << 30;

struct Document {
  std::string uri;
  std::int64_t version = 0;
  // The path tolvar names the file by in its reports, and the editor's text.
  SourceFile file;
  // The tree of an earlier text with the edits since applied to it, or none
  // before the first parse and after a change of the whole text.
  std::optional<SyntaxTree> tree;
  bool tree_current = false;
  // What the edits since the last analysis touched, and what that analysis
  // kept for the next one.
  EditsSinceAnalysis edits;
  IncrementalAnalysis last_analysis;
};

// Applies one change to the text and the tree; on a range that does not fit
// the text, returns why and leaves the document as it was.
std::optional<Failure> apply_change(Document& document, const ContentChange& change,
                                    PositionEncoding encoding);

// Brings the tree up to date with the text: a reparse that reuses the old
// tree after edits, a full parse otherwise. False when there is no tree.
bool update_tree(Document& document, const ParseLimits& limits = {});

}  // namespace tolvar::lsp
