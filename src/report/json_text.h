// JSON text written straight into its destination, byte for byte as
// nlohmann::json's dump writes it (its escapes, without ASCII forcing), so
// that reports and the language server's messages are streamed without
// building a document first: a tree of objects per finding would cost more
// than the finding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/output.h"

namespace tolvar {

// Writes `text` as a quoted JSON string. Invalid UTF-8 becomes U+FFFD, as
// to_text_lossy makes it, where dump would refuse the text.
void write_json_string(std::string_view text, Output& out);
void append_json_string(std::string& out, std::string_view text);
// The same without the quotes, for a string written in pieces.
void append_json_escaped(std::string& out, std::string_view text);
// The quoted string on its own.
std::string json_string(std::string_view text);

// A JSON integer: the same decimal digits that the text forms write.
void write_json_number(std::int64_t number, Output& out);
void append_json_number(std::string& out, std::int64_t number);

}  // namespace tolvar
