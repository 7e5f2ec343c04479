// The project stage: the project checks' decisions over the notes that the
// walk kept, once the project's facts are closed (see PROJECT_CHECKS).
#pragma once

#include <span>

#include "facts/project_facts.h"
#include "rules/emission.h"
#include "rules/project_note.h"

namespace tolvar {

// Whether a decision of these notes could still change with the files beyond
// the project's own (under the import roots), with the facts known so far.
bool any_decision_open(std::span<const ProjectNote> notes, const ProjectView& project);

// Decides the notes of one file; their findings go through the file's emitter.
void decide_project_checks(std::span<const ProjectNote> notes, const ProjectView& project,
                           Emitter& emitter);

}  // namespace tolvar
