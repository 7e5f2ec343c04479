// tolvar-fix: the fixes of the findings of a tolvar run, applied in place or
// shown as a unified diff.
#pragma once

namespace tolvar {

// The whole program; returns the exit status.
int run_fix(int argc, const char* const* argv);

}  // namespace tolvar
