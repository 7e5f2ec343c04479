// What the TOL-014 class fixes read in a reported model subclass: its
// `__init__` and the one call there that runs the base class's initializer,
// in the spelling it is written in, and whether a rewrite to the zero-argument
// `super()` is exact.
#pragma once

#include <tree_sitter/api.h>

#include <optional>
#include <string_view>

#include "fixes/fix_site.h"

namespace tolvar {

// How the base initializer is called.
enum class BaseCallSpelling : std::uint8_t {
  Super,            // super().__init__(...)
  SuperOfOwnClass,  // super(OwnClass, self).__init__(...)
  FirstBase,        // FirstBase.__init__(self, ...)
};

struct ModelInitializer {
  TSNode root;        // the module
  TSNode model;       // the class_definition
  TSNode function;    // its __init__
  TSNode parameters;  // the parameters of __init__
  TSNode call;        // the one base initializer call
  TSNode arguments;   // the call's argument list
  BaseCallSpelling spelling;
  // The first argument handed on to the base: after `self` for FirstBase.
  std::optional<TSNode> first_passed;
};

// The reported class's initializer and its one base initializer call;
// nothing when the class has no `__init__` of its own (a decorated one
// included), the call is not there exactly once (nested functions,
// lambdas, classes and comprehensions left out), or the tree has an error.
std::optional<ModelInitializer> model_initializer(const FixSite& site);

// Whether `super()` there is the builtin's zero-argument form: `super` is
// bound nowhere in the module, no star import, no variable `__class__` in
// the class, the first parameter bound nowhere else in `__init__`.
bool zero_argument_super_fits(const ModelInitializer& found, std::string_view source);

// Whether `super(OwnClass, self)` there is the same as `super()`: as above,
// and the class is undecorated at module level with plain bases (no
// metaclass or other keyword), its name bound by nothing but its own
// `class` statement.
bool own_class_names_the_class(const ModelInitializer& found, std::string_view source);

// Whether the class, with its base initializer call written as
// `new_call`, forwards the parent as the rule reads it: the call starts
// with `super().__init__(parent`, and `__init__` is spelled `def __init__(`.
bool rule_sees_parent_forwarded(const ModelInitializer& found, std::string_view source,
                                std::string_view new_call);

}  // namespace tolvar
