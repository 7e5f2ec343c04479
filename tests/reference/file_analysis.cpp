#include "reference/file_analysis.h"

#include <utility>

namespace tolvar {

std::vector<Diagnostic> analyse_file(const SourceFile& file, const AnalysisSettings& settings,
                                     const ProjectFacts& project, Reach reach) {
  ProjectRecords unused;
  FileAnalysis analysis = analyse_file_first(file, settings, unused, reach);
  finish_file(analysis, file, settings, ProjectView{project.qt_model_classes});
  return std::move(analysis.findings);
}

}  // namespace tolvar
