// Why a step failed. A step that can fail returns std::optional<Failure>:
// nothing when it did what it was asked. A type of its own, so that a reason
// is never mistaken for a value that a function returns (both would be an
// optional string).
#pragma once

#include <optional>
#include <string>

namespace tolvar {

struct Failure {
  std::string reason;
};

}  // namespace tolvar
