// How tolvar-fix fixes the files of a project: each file once its findings
// are settled, with the import records and Qt facts its fixes need, and
// what each file's fixing says, kept in the order of the files.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/project.h"
#include "fixes/fix_engine.h"
#include "rules/diagnostic.h"
#include "source/source_file.h"

namespace tolvar {

// What a run says about one file.
struct FileOutcome {
  std::string diff;
  std::string messages;  // standard error
  std::vector<Diagnostic> remaining;
  std::size_t fixed = 0;
  std::size_t unsafe_offered = 0;
};

struct ProjectFixes {
  std::vector<FileOutcome> files;
  std::size_t withheld_from_count = 0;  // unsafe fixes counted that are not offered
};

// Fixes the files (with `diff`, shows the fixes instead of writing them).
ProjectFixes fix_project(const std::vector<SourceFile>& analysed, Project& project,
                         const FixOptions& options, bool diff);

}  // namespace tolvar
