#include "fix/fix_support.h"

#include "facts/module_imports.h"
#include "support/analyse.h"

namespace tolvar::testing {

FileFixes fix_snippet(std::string_view source, const FixRun& run) {
  Config config;
  config.python_target = run.target;
  const EnabledRules enabled = rules_enabled_by(config);
  const AnalysisSettings settings{config, enabled};
  const NameSet no_model_classes;
  // The snippet is the whole project: its imports are all the hoist can see.
  const SourceFile file{run.path, std::string(source)};
  const ProjectImports imports = gather_project_imports(std::span(&file, 1));
  const FixContext context{settings, no_model_classes, {.unsafe = run.unsafe}, &imports};
  SnippetOptions options;
  options.path = run.path;
  return fix_file(file, analyse_snippet(source, options), context);
}

}  // namespace tolvar::testing
