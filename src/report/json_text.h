// JSON string literals, written byte for byte as the report has always
// written them (the escapes of nlohmann's dump without ASCII forcing), so
// that findings can be streamed without building a document.
#pragma once

#include <string>
#include <string_view>

#include "report/output.h"

namespace tolvar {

// Writes `text` (valid UTF-8) as a quoted JSON string.
void write_json_string(std::string_view text, Output& out);

// The same as a string.
std::string json_string(std::string_view text);

}  // namespace tolvar
