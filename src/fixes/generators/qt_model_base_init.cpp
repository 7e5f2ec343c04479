// TOL-014: `FirstBase.__init__(self, parent...)` becomes
// `super().__init__(parent...)`, the spelling the rule reads. Unsafe: under
// multiple inheritance (here or in a subclass) `super()` runs the next
// class of the method resolution order, which need not be the first base.
// Only for the class's first base, with `self` the method's first
// parameter, `super` the builtin and no variable `__class__` in the class.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/model_initializer.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// Whether a comment stands in the call before its first argument handed on.
bool comment_before(TSNode arguments, std::uint32_t end) {
  bool found = false;
  for_each_named_child(arguments, [&](TSNode child) {
    found = found || (kind_of(child) == NodeKind::Comment && ts_node_start_byte(child) < end);
  });
  return found;
}

}  // namespace

std::optional<Fix> fix_qt_model_base_init(const FixSite& site) {
  const auto found = model_initializer(site);
  if (!found || found->spelling != BaseCallSpelling::FirstBase || !found->first_passed) {
    return std::nullopt;
  }
  const std::uint32_t passed = ts_node_start_byte(*found->first_passed);
  const std::string call =
      "super().__init__(" +
      std::string(site.source.substr(passed, ts_node_end_byte(found->call) - passed));
  if (comment_before(found->arguments, passed) ||
      !rule_sees_parent_forwarded(*found, site.source, call) ||
      !zero_argument_super_fits(*found, site.source)) {
    return std::nullopt;
  }
  Fix fix{Rule::QtModelParent,
          "TOL-014: call the base initializer through super() (changes which class runs)",
          {}};
  fix.edits.push_back({ts_node_start_byte(found->call), passed, "super().__init__("});
  return fix;
}

}  // namespace tolvar
