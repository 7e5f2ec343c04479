#include "reference/qt_model_closure.h"

#include <utility>

namespace tolvar {

NameSet close_qt_model_classes(const ProjectRecords& records) {
  ModelClosure closure;
  add_records(closure, records);
  return std::move(closure.members);
}

void close_over_extra_files(ModelClosure& closure, std::size_t count, const ReadExtraFile& read) {
  ExtraFileSearch search;
  close_over_extra_files(closure, search, count, read);
}

}  // namespace tolvar
