#include "lsp/document.h"

#include <algorithm>
#include <memory>

#include "source/tree_edits.h"

namespace tolvar::lsp {

std::optional<Failure> apply_change(Document& document, const ContentChange& change,
                                    PositionEncoding encoding) {
  if (!change.range) {
    if (change.text.size() > MAX_DOCUMENT_SIZE) return Failure{"the document is too large"};
    document.file.text = change.text;
    document.tree.reset();
    document.tree_current = false;
    document.edits.whole = true;
    return std::nullopt;
  }
  const LineIndex lines(document.file.text, LineBreaks::Any);
  const auto start = byte_offset(lines, change.range->start, encoding);
  const auto end = byte_offset(lines, change.range->end, encoding);
  if (!start || !end || *start > *end) return Failure{"the range does not fit the document"};
  // Offsets in the tree are 32-bit; tolvar analyses no file this large anyway.
  if (document.file.text.size() - (*end - *start) + change.text.size() > MAX_DOCUMENT_SIZE) {
    return Failure{"the document would grow too large"};
  }

  if (document.tree) {
    const TSPoint start_point = point_at(document.file.text, *start);
    const TSInputEdit edit{
        .start_byte = static_cast<std::uint32_t>(*start),
        .old_end_byte = static_cast<std::uint32_t>(*end),
        .new_end_byte = static_cast<std::uint32_t>(*start + change.text.size()),
        .start_point = start_point,
        .old_end_point = point_at(document.file.text, *end),
        .new_end_point = point_after(start_point, change.text),
    };
    ts_tree_edit(document.tree->tree.get(), &edit);
    note_edit(document.edits, edit.start_byte, edit.old_end_byte, edit.new_end_byte);
  } else {
    document.edits.whole = true;
  }
  document.file.text.replace(*start, *end - *start, change.text);
  document.tree_current = false;
  return std::nullopt;
}

bool update_tree(Document& document, const ParseLimits& limits) {
  if (document.tree_current) return document.tree.has_value();
  if (document.tree) {
    // The edited tree, kept for the ranges where the reparse changed it.
    const std::unique_ptr<TSTree, TreeDeleter> before(ts_tree_copy(document.tree->tree.get()));
    // A reparse may recover from a syntax error otherwise than a fresh parse
    // does; tolvar parses files fresh, so a tree with an error is parsed
    // again from nothing to give exactly tolvar's findings.
    if (reparse_source(*document.tree, document.file.text, limits) &&
        !ts_node_has_error(root_node(*document.tree))) {
      note_reparse(document.edits, before.get(), document.tree->tree.get());
      document.tree_current = true;
      return true;
    }
  }
  document.tree = parse_source(document.file.text, limits);
  document.edits.whole = true;
  document.tree_current = true;
  return document.tree.has_value();
}

}  // namespace tolvar::lsp
