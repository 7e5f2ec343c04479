// One file's whole analysis when the project's facts are already known, in
// one call: what the tests and the fuzzers compare the programs' passes with
// (and the walk's skips with a walk over every node).
#pragma once

#include <vector>

#include "analysis/analysis.h"

namespace tolvar {

std::vector<Diagnostic> analyse_file(const SourceFile& file, const AnalysisSettings& settings,
                                     const ProjectFacts& project, Reach reach = Reach::Needed);

}  // namespace tolvar
