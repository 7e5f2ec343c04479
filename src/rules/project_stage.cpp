#include "rules/project_stage.h"

#include <algorithm>

#include "rules/registry.h"

namespace tolvar {

bool any_decision_open(std::span<const ProjectNote> notes, const ProjectView& project) {
  return std::any_of(notes.begin(), notes.end(), [&](const ProjectNote& note) {
    return PROJECT_CHECKS[note.check].open(note.record, project);
  });
}

void decide_project_checks(std::span<const ProjectNote> notes, const ProjectView& project,
                           Emitter& emitter) {
  for (const ProjectNote& note : notes) PROJECT_CHECKS[note.check].decide(note, project, emitter);
}

}  // namespace tolvar
