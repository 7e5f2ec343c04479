#include "lsp/protocol.h"

#include <limits>

namespace tolvar::lsp {
namespace {

std::optional<std::uint32_t> index_member(const json& value, std::string_view key) {
  const json* found = member(value, key);
  if (found == nullptr || !found->is_number_unsigned()) return std::nullopt;
  const auto number = found->get<std::uint64_t>();
  if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

}  // namespace

const json* member(const json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

std::optional<std::string_view> string_member(const json& value, std::string_view key) {
  const json* found = member(value, key);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return std::string_view(found->get_ref<const std::string&>());
}

std::optional<std::int64_t> integer_member(const json& value, std::string_view key) {
  const json* found = member(value, key);
  if (found == nullptr || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

std::optional<Position> position_from(const json& value) {
  const auto line = index_member(value, "line");
  const auto character = index_member(value, "character");
  if (!line || !character) return std::nullopt;
  return Position{*line, *character};
}

std::optional<Range> range_from(const json& value) {
  const json* start = member(value, "start");
  const json* end = member(value, "end");
  if (start == nullptr || end == nullptr) return std::nullopt;
  const auto from = position_from(*start);
  const auto to = position_from(*end);
  if (!from || !to) return std::nullopt;
  return Range{*from, *to};
}

json position_json(Position position) {
  return json{{"line", position.line}, {"character", position.character}};
}

json range_json(const Range& range) {
  return json{{"start", position_json(range.start)}, {"end", position_json(range.end)}};
}

json response(const json& id, json result) {
  return json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

json error_response(const json& id, ErrorCode code, std::string_view message) {
  return json{{"jsonrpc", "2.0"},
              {"id", id},
              {"error", {{"code", static_cast<int>(code)}, {"message", message}}}};
}

json notification(std::string_view method, json params) {
  return json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

json log_message(LogType type, std::string_view message) {
  return notification("window/logMessage",
                      json{{"type", static_cast<int>(type)}, {"message", message}});
}

std::string message_text(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tolvar::lsp
