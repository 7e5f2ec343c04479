// JSON-RPC 2.0 messages and the protocol's plain types, read without
// exceptions: every accessor checks the JSON type and gives nothing when it
// does not fit, so a malformed message becomes an error answer.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/positions.h"

namespace tolvar::lsp {

using nlohmann::json;

enum class ErrorCode : int {
  ParseError = -32700,
  InvalidRequest = -32600,
  MethodNotFound = -32601,
  InvalidParams = -32602,
  InternalError = -32603,
  ServerNotInitialized = -32002,
};

enum class LogType : int { Error = 1, Warning = 2, Info = 3 };

// The member `key` of an object, or null when `value` is no object or lacks it.
const json* member(const json& value, std::string_view key);
json* member(json& value, std::string_view key);
std::optional<std::string_view> string_member(const json& value, std::string_view key);
std::optional<std::int64_t> integer_member(const json& value, std::string_view key);

std::optional<Position> position_from(const json& value);
std::optional<Range> range_from(const json& value);
json position_json(Position position);
json range_json(const Range& range);

json response(const json& id, json result);
json error_response(const json& id, ErrorCode code, std::string_view message);
json notification(std::string_view method, json params);
json log_message(LogType type, std::string_view message);
// A message that the client shows the user (window/showMessage).
json show_message(LogType type, std::string_view message);

// The message with each lone UTF-16 surrogate escape (\ud800 to \udfff
// without its pair), which the JSON reader refuses, replaced by \ufffd;
// nothing when it holds none.
std::optional<std::string> without_lone_surrogates(std::string_view body);

// The compact text of a message; invalid UTF-8 (from a path) becomes U+FFFD.
std::string message_text(const json& message);

// The texts of the messages to send, in order. Most are built as JSON
// values; the largest (diagnostics) are written as text directly.
using Outbox = std::vector<std::string>;
void send(Outbox& out, const json& message);

}  // namespace tolvar::lsp
