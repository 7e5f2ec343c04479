// The files under the import roots only feed the Qt model classes, and a
// record can add to them only through a name in its file's text: a class
// through one of its bases (a Qt model base or a member), an alias through
// the member it renames. So the files are searched for those names, as
// bytes, and only the files that hold one are parsed; the names that join
// are searched for next, until none is new. The result equals the closure
// over every file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "facts/model_closure.h"

namespace tolvar {

// Puts the bytes of extra file `index` into `text`; false when the file
// cannot be read, which leaves it out for good.
using ReadExtraFile = std::function<bool(std::size_t index, std::string& text)>;

// What a search over the extra files found, kept so that a later closure
// over other records (the language server's, after an edit) searches only
// for names not searched yet. The extra files must not have changed since.
struct ExtraFileSearch {
  bool started = false;
  std::vector<std::size_t> unparsed;  // none of them holds a name of `searched`
  NameSet searched;
  ProjectRecords parsed;  // the records of the files parsed so far
};

// Extends the closure over `count` extra files. A file is read once per
// search round and never kept; files that are not valid UTF-8 are left out.
void close_over_extra_files(ModelClosure& closure, ExtraFileSearch& search, std::size_t count,
                            const ReadExtraFile& read);

// The same over the Python files found under the import roots.
struct ImportRootSearch {
  std::vector<std::string> paths;
  ExtraFileSearch search;
};
void close_over_import_roots(ModelClosure& closure, const std::vector<std::string>& roots);
void close_over_import_roots(ModelClosure& closure, ImportRootSearch& search,
                             const std::vector<std::string>& roots);

}  // namespace tolvar
