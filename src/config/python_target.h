// The oldest Python version the analysed code must run on, for the fixes
// whose text depends on it (TOL-009 writes `X | None` only where Python
// reads it). tolvar-fix takes it from --target-version, else tolvar-fix and
// tolvar-lsp read `requires-python` of the `[project]` table of the nearest
// pyproject.toml, found as .tolvar.toml is. tolvar itself never asks.
#pragma once

#include <compare>
#include <optional>
#include <string_view>

namespace tolvar {

struct PythonVersion {
  int major = 3;
  int minor = 0;

  friend auto operator<=>(const PythonVersion&, const PythonVersion&) = default;
};

// "3.9" (major and minor, digits only); nothing for any other text.
std::optional<PythonVersion> parse_python_version(std::string_view text);

// The oldest version a `requires-python` specifier set admits, from its
// lower bounds (`>=3.7,<4` gives 3.7, `~=3.8` 3.8, `>3.9` 3.9 since 3.9.1
// is above it); nothing when it has no lower bound or a clause that does
// not read as one.
std::optional<PythonVersion> oldest_admitted(std::string_view requires_python);

// The same from a pyproject.toml document's `[project] requires-python`.
std::optional<PythonVersion> target_in_pyproject(std::string_view document);

// The target of the nearest pyproject.toml from the working directory
// upwards; nothing when there is none or it states none. Every problem
// (unreadable, not TOML, no such key) gives nothing.
std::optional<PythonVersion> discover_python_target();

}  // namespace tolvar
