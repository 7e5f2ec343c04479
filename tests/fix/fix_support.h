// Fixes a snippet through the engine, as tolvar-fix would fix one file.
#pragma once

#include <string>
#include <string_view>

#include "fixes/fix_engine.h"

namespace tolvar::testing {

struct FixRun {
  std::string path = "src/module.py";
  bool unsafe = false;
};

// The engine's result for the snippet, its findings from a run's analysis.
FileFixes fix_snippet(std::string_view source, const FixRun& run = {});

}  // namespace tolvar::testing
