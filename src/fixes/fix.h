// A fix: the byte edits that repair one finding, with its class and a title
// for the editor. Each fixable rule has a generator under fixes/generators/
// that computes the edits from the syntax tree at the finding, or offers
// nothing when the tree does not show the repair to be exact; its class is
// the generator's, stated in fixes/fix_registry.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fixes/edit.h"
#include "rules/rule_table.h"

namespace tolvar {

// Safe fixes keep the program's behaviour (docstring text and annotations
// aside); unsafe ones change it in the way the rule asks for.
enum class FixSafety : std::uint8_t { Safe, Unsafe };

struct Fix {
  Rule rule;
  std::string title;
  std::vector<Edit> edits;  // sorted, not overlapping
  // The finding it repairs, by its place among the findings of the text
  // that the fix was made for (set by the engine).
  std::size_t finding = 0;
  // Whether an insertion of this fix equal to another fix's at the same
  // place is made once (a shared import or annotation); a moved statement
  // is not shared, each copy counts.
  bool shares_insertions = true;
  // Stamped by the engine from the generator's registry row, which states
  // the class once for every fix the generator offers.
  FixSafety safety = FixSafety::Safe;
};

}  // namespace tolvar
