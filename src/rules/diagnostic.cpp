/*
 * Puts findings into report order in place, with path deciding first, then line, column and rule.
 */
#include "rules/diagnostic.h"

#include <algorithm>

namespace tolvar {

void sort_diagnostics(std::vector<Diagnostic>& findings) {
  // string_view compares as unsigned bytes through char_traits<char>::compare.
  std::stable_sort(findings.begin(), findings.end(), [](const Diagnostic& a, const Diagnostic& b) {
    // Equal pointers mean equal text, so the byte comparison is skipped; different pointers to
    // equal text still fall through to the line.
    if (a.path != b.path) {
      if (int order = a.path_text().compare(b.path_text()); order != 0) {
        return order < 0;
      }
    }
    if (a.line != b.line) return a.line < b.line;
    if (a.column != b.column) return a.column < b.column;
    return a.rule < b.rule;
  });
}

}  // namespace tolvar
