// The standard library's modules that every CPython 3 build on every
// platform can import: a nested import of one of them may move to import
// time without failing there. Platform-only modules (`msvcrt`, `fcntl`),
// those a build or a distribution may leave out (`tkinter`, `sqlite3`,
// Debian's `distutils`), those later versions remove, and those that act
// when imported (`this`) are not among them.
#pragma once

#include <string_view>

namespace tolvar {

// Whether the dotted name is such a module, or a name inside one.
bool is_portable_standard_module(std::string_view dotted);

}  // namespace tolvar
