// The two passes over the parsed files: project facts, then the rules.
#pragma once

#include <vector>

#include "config/config.h"
#include "rules/rule_table.h"
#include "source/project_facts.h"
#include "source/source_file.h"

namespace tolvar {

// First pass: class and import records of every project file (the analysed
// files, then the extra files), closed into the project's Qt model classes.
ProjectFacts gather_project_facts(const std::vector<SourceFile>& analysed,
                                  const std::vector<SourceFile>& extra);

// Second pass over one analysed file: its facts, the rule walk and the
// module-order check. Returns the file's findings in emission order.
std::vector<Diagnostic> analyse_file(const SourceFile& file, const Config& config,
                                     bool strict, const ProjectFacts& project);

// The exit status that the ordered findings give.
int exit_status(const std::vector<Diagnostic>& findings, bool strict,
                bool warnings_as_errors);

}  // namespace tolvar
