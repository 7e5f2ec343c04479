// Per-line suppression comments: "# noqa" and "# tolvar: ignore[CODES]".
#pragma once

#include <cstddef>
#include <string_view>

namespace tolvar {

// Whether the source line holding byte `offset` silences `code`.
bool line_suppresses(std::string_view source, std::size_t offset, std::string_view code);

}  // namespace tolvar
