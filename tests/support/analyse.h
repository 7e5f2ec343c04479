// Runs the whole per-file analysis (facts, rule walk, file checks, project
// stage) on a snippet, for rule tests that want findings without the
// binary. The snippet is one file of a project whose other files define
// `qt_model_classes` as Qt models.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "facts/project_facts.h"
#include "rules/diagnostic.h"

namespace tolvar::testing {

struct SnippetOptions {
  std::string path = "src/module.py";
  Config config = {};
  bool strict = false;
  NameSet qt_model_classes = {};
};

std::vector<Diagnostic> analyse_snippet(std::string_view source,
                                        const SnippetOptions& options = {});

// One line per finding, "LINE:COLUMN CODE message", for compact assertions.
std::string summarize(const std::vector<Diagnostic>& diagnostics);

// The findings of one rule only, summarized.
std::string findings_of(std::string_view code, std::string_view source,
                        const SnippetOptions& options = {});

}  // namespace tolvar::testing
