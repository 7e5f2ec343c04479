#include "fix/fix_support.h"

#include "support/analyse.h"

namespace tolvar::testing {

FileFixes fix_snippet(std::string_view source, const FixRun& run) {
  Config config;
  config.python_target = run.target;
  const EnabledRules enabled = rules_enabled_by(config);
  const AnalysisSettings settings{config, enabled};
  const NameSet no_model_classes;
  const FixContext context{settings, no_model_classes, {.unsafe = run.unsafe}};
  SnippetOptions options;
  options.path = run.path;
  return fix_file(SourceFile{run.path, std::string(source)}, analyse_snippet(source, options),
                  context);
}

}  // namespace tolvar::testing
