// Parameters as the rules read them: by their text.
#pragma once

#include <string_view>

#include "source/text.h"

namespace tolvar {

// A parameter's text up to its annotation: `count: int` gives count, while
// `count=3` and `*args` stay whole.
inline std::string_view parameter_name(std::string_view text) {
  return trim(text.substr(0, text.find(':')));
}

}  // namespace tolvar
