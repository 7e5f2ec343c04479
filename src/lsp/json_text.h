// JSON text written straight into a string, for the messages too large to
// build as a document first: a publishDiagnostics of many findings would
// otherwise cost a tree of objects per finding and a second copy as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvar::lsp {

// Appends `text` as a JSON string, quotes included, escaped as
// nlohmann::json's dump escapes it (so both writers give the same bytes);
// invalid UTF-8 becomes U+FFFD, as message_text does.
void append_json_string(std::string& out, std::string_view text);
// The same without the quotes, for a string written in pieces.
void append_json_escaped(std::string& out, std::string_view text);

void append_json_number(std::string& out, std::int64_t number);

}  // namespace tolvar::lsp
