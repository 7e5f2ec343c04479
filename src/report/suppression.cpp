#include "report/suppression.h"

#include "source/text.h"

namespace tolvar {
namespace {

std::string_view line_at(std::string_view source, std::size_t offset) {
  offset = std::min(offset, source.size());
  const std::size_t last_feed = source.rfind('\n', offset == 0 ? 0 : offset - 1);
  std::size_t start = 0;
  if (last_feed != std::string_view::npos && last_feed < offset) start = last_feed + 1;
  std::size_t end = source.find('\n', start);
  if (end == std::string_view::npos) end = source.size();
  return source.substr(start, end - start);
}

bool code_listed(std::string_view list, std::string_view code) {
  for (;;) {
    const std::size_t comma = list.find(',');
    if (trim(list.substr(0, comma)) == code) return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

bool line_suppresses(std::string_view source, std::size_t offset, std::string_view code) {
  const std::string_view line = line_at(source, offset);
  if (contains(line, "# noqa")) return true;
  static constexpr std::string_view marker = "# tolvar: ignore[";
  const std::size_t at = line.find(marker);
  if (at == std::string_view::npos) return false;
  const std::size_t open = at + marker.size() - 1;
  const std::size_t close = line.find(']', open + 1);
  if (close == std::string_view::npos) return false;
  return code_listed(line.substr(open + 1, close - open - 1), code);
}

}  // namespace tolvar
