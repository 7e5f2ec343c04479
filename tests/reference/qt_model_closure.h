// The Qt model classes closed in one go over whole record lists, the way a
// run would without the incremental search of the import roots: what the
// tests and the fuzzers hold the incremental closure to.
#pragma once

#include <cstddef>

#include "facts/contributing_files.h"
#include "facts/model_closure.h"
#include "facts/project_facts.h"

namespace tolvar {

// The classes that derive from a Qt model base through project classes and
// aliases of them; the order of the records does not matter.
NameSet close_qt_model_classes(const ProjectRecords& records);

// Extends the closure over `count` extra files in one search.
void close_over_extra_files(ModelClosure& closure, std::size_t count, const ReadExtraFile& read);

}  // namespace tolvar
