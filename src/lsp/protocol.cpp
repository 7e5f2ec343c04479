#include "lsp/protocol.h"

#include <charconv>
#include <limits>
#include <utility>

namespace tolvar::lsp {
namespace {

std::optional<std::uint32_t> index_member(const json& value, std::string_view key) {
  const json* found = member(value, key);
  if (found == nullptr || !found->is_number_unsigned()) return std::nullopt;
  const auto number = found->get<std::uint64_t>();
  if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

std::optional<std::uint16_t> escaped_unit(std::string_view body, std::size_t at) {
  if (at + 6 > body.size() || body[at] != '\\' || body[at + 1] != 'u') return std::nullopt;
  std::uint16_t unit = 0;
  const char* digits = body.data() + at + 2;
  const auto [end, failure] = std::from_chars(digits, digits + 4, unit, 16);
  if (failure != std::errc() || end != digits + 4) return std::nullopt;
  return unit;
}

bool is_high_surrogate(std::uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The length of the escape at `at` ("\\n", "\\u0041", a pair of "\\uXXXX"),
// and whether it is a lone surrogate.
std::pair<std::size_t, bool> escape_at(std::string_view body, std::size_t at) {
  const auto unit = escaped_unit(body, at);
  if (!unit) return {2, false};
  if (is_high_surrogate(*unit)) {
    const auto next = escaped_unit(body, at + 6);
    if (next && is_low_surrogate(*next)) return {12, false};
    return {6, true};
  }
  return {6, is_low_surrogate(*unit)};
}

}  // namespace

// nlohmann's reader has no lenient mode for these; a backslash stands only
// inside strings in JSON, so escapes are found by a plain scan.
std::optional<std::string> without_lone_surrogates(std::string_view body) {
  std::string repaired;
  std::size_t copied = 0;
  for (std::size_t at = body.find('\\'); at != std::string_view::npos;) {
    const auto [length, lone] = escape_at(body, at);
    if (lone) {
      repaired.append(body.substr(copied, at - copied)).append("\\ufffd");
      copied = at + length;
    }
    at = body.find('\\', at + length);
  }
  if (copied == 0) return std::nullopt;
  repaired.append(body.substr(copied));
  return repaired;
}

const json* member(const json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}

json* member(json& value, std::string_view key) {
  return const_cast<json*>(member(std::as_const(value), key));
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

json show_message(LogType type, std::string_view message) {
  return notification("window/showMessage",
                      json{{"type", static_cast<int>(type)}, {"message", message}});
}

std::string message_text(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

void send(Outbox& out, const json& message) { out.push_back(message_text(message)); }

}  // namespace tolvar::lsp
