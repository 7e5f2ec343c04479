// The project's Qt model classes, closed as records arrive: a class joins
// when one of its bases is a Qt model base, an alias joins when the name it
// renames has joined. Records that cannot join yet wait under the name that
// would let them in, so each record is looked at a bounded number of times
// however the records are ordered, and records can come in batches.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "facts/project_facts.h"

namespace tolvar {

struct ModelClosure {
  NameSet members;
  // The members in the order they joined; views into `members`, whose
  // elements never move.
  std::vector<std::string_view> joined;
  // For a name not yet a member: the names that join with it.
  std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> followers;
};

void add_class(ModelClosure& closure, const ClassRecord& record);
void add_alias(ModelClosure& closure, const ImportAlias& alias);
void add_records(ModelClosure& closure, const ProjectRecords& records);

}  // namespace tolvar
