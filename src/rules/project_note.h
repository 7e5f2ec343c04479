// What a project check notes about a node during the walk, for its decision
// after the project's closure: the check's row in PROJECT_CHECKS, the
// node (where a finding goes) and the check's own record. The
// notes are plain values kept with the file's analysis, so the passes that
// keep, move or splice a file's notes (the language server's analysis per
// statement) never need to know which check wrote them.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "rules/diagnostic.h"

namespace tolvar {

// TOL-014: a class with bases that does not forward a parent to its base
// initializer; it reports when one of the bases is a Qt model class.
struct ModelSubclassRecord {
  std::vector<std::string> bases;
};

// The record of each project check, one alternative per check.
using CheckRecord = std::variant<ModelSubclassRecord>;

struct ProjectNote {
  std::uint16_t check;  // the check's row in PROJECT_CHECKS
  FindingNode node;
  TSPoint start;
  CheckRecord record;
};

}  // namespace tolvar
