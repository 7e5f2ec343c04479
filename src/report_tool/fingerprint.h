// Fingerprints that follow a finding while the code around it moves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "report_tool/finding.h"

namespace tolvar::report_tool {

// Fingerprints of 16 hexadecimal digits, unique within the report: a hash
// of the path, the rule, the message and the finding's line with its white
// space removed (the line number when the line cannot be read), then the
// finding's ordinal among those with the same hash. Moving code up or down
// keeps it; editing the line changes it.
class Fingerprints {
 public:
  // The next finding's, given its source line; findings come in tolvar's
  // order, so the ordinals are counted one file at a time.
  std::string of(const Finding& finding, std::optional<std::string_view> line);

 private:
  std::string_view path_;
  std::unordered_map<std::uint64_t, std::uint64_t> seen_;
};

}  // namespace tolvar::report_tool
