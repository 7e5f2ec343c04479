// Fixes a snippet through the engine, as tolvar-fix would fix one file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/python_target.h"
#include "fixes/fix_engine.h"

namespace tolvar::testing {

struct FixRun {
  std::string path = "src/module.py";
  bool unsafe = false;
  std::optional<PythonVersion> target = std::nullopt;  // the Python the code must run on
};

// The engine's result for the snippet, its findings from a run's analysis.
FileFixes fix_snippet(std::string_view source, const FixRun& run = {});

}  // namespace tolvar::testing
