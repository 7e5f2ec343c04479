// Writing a fixed file without ever leaving it half written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "source/failure.h"

namespace tolvar {

// Replaces the file's content with `fixed` through a temporary file in its
// directory and a rename, keeping its permission bits, and only when the
// file still holds `original`. The reason when it did not write.
std::optional<Failure> write_atomically(const std::string& path, std::string_view original,
                                        std::string_view fixed);

}  // namespace tolvar
