// The fourteen rules and the one record of a finding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar {

enum class Severity { Warning, Error };

std::string_view severity_text(Severity severity);

struct RuleInfo {
  std::string_view code;
  std::string_view name;
  std::string_view recommendation;
  Severity severity;
};

extern const std::array<RuleInfo, 14> RULE_TABLE;

// The row for a code; an unknown code is a programming error and aborts.
const RuleInfo& lookup_rule(std::string_view code);

struct Diagnostic {
  std::string path;
  std::uint64_t line;
  std::uint64_t column;
  std::string code;
  std::string name;
  Severity severity;
  std::string message;
  std::string recommendation;
};

}  // namespace tolvar
