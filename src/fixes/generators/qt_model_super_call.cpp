// TOL-014: `super(OwnClass, self).__init__(parent...)` becomes
// `super().__init__(parent...)`, the spelling the rule reads. It is the same
// call when `OwnClass` can only mean the class itself and `self` is the
// method's first parameter, bound nowhere else: the class is undecorated
// at module level, with plain bases, and its name bound by nothing but its
// own `class` statement; `super` is the builtin (bound nowhere in the
// module, no star import) and no variable `__class__` in the class.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/model_initializer.h"
#include "source/syntax_tree.h"

namespace tolvar {

std::optional<Fix> fix_qt_model_super_call(const FixSite& site) {
  const auto found = model_initializer(site);
  if (!found || found->spelling != BaseCallSpelling::SuperOfOwnClass) return std::nullopt;
  const auto callee = field_child(found->call, "function");
  const auto super_call = callee ? field_child(*callee, "object") : std::nullopt;
  const auto super_arguments = super_call ? field_child(*super_call, "arguments") : std::nullopt;
  if (!super_arguments || holds_comment_or_error(*super_arguments)) return std::nullopt;
  const std::uint32_t after_super = ts_node_end_byte(*super_call);
  const std::string call =
      "super()" +
      std::string(site.source.substr(after_super, ts_node_end_byte(found->call) - after_super));
  if (!rule_sees_parent_forwarded(*found, site.source, call) ||
      !own_class_names_the_class(*found, site.source)) {
    return std::nullopt;
  }
  Fix fix{Rule::QtModelParent, "TOL-014: call super() without arguments, as the rule reads it", {}};
  fix.edits.push_back(
      {ts_node_start_byte(*super_arguments), ts_node_end_byte(*super_arguments), "()"});
  return fix;
}

}  // namespace tolvar
