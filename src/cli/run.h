// The run driver: one analysis from the arguments to the exit status.
#pragma once

namespace tolvar {

int run(int argc, const char* const* argv);

}  // namespace tolvar
