#include "rules/suppression.h"

#include <algorithm>

#include "source/text.h"

namespace tolvar {
namespace {

std::size_t line_start_of(std::string_view source, std::size_t offset) {
  offset = std::min(offset, source.size());
  if (offset == 0) return 0;
  const std::size_t last_feed = source.rfind('\n', offset - 1);
  return last_feed == std::string_view::npos ? 0 : last_feed + 1;
}

template <typename Visit>
void for_each_listed_code(std::string_view list, Visit&& visit) {
  for (;;) {
    const std::size_t comma = list.find(',');
    visit(trim(list.substr(0, comma)));
    if (comma == std::string_view::npos) return;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

const LineSuppressions::Line& LineSuppressions::line_from(std::size_t start) {
  const auto known = lines_.find(start);
  if (known != lines_.end()) return known->second;
  Line& verdict = lines_[start];
  const std::string_view text = source_.substr(start, source_.find('\n', start) - start);
  verdict.noqa = contains(text, "# noqa");
  static constexpr std::string_view marker = "# tolvar: ignore[";
  const std::size_t at = text.find(marker);
  if (verdict.noqa || at == std::string_view::npos) return verdict;
  const std::size_t open = at + marker.size() - 1;
  const std::size_t close = text.find(']', open + 1);
  if (close == std::string_view::npos) return verdict;
  for_each_listed_code(text.substr(open + 1, close - open - 1),
                       [&](std::string_view code) { verdict.listed.insert(code); });
  return verdict;
}

bool LineSuppressions::silence(std::size_t offset, std::size_t column, std::string_view code) {
  // Trust the column only where it agrees with the text.
  const bool agrees = column <= offset && offset <= source_.size() &&
                      (column == offset || source_[offset - column - 1] == '\n');
  return agrees ? line_from(offset - column).silences(code) : silence(offset, code);
}

bool LineSuppressions::silence(std::size_t offset, std::string_view code) {
  return line_from(line_start_of(source_, offset)).silences(code);
}

bool line_suppresses(std::string_view source, std::size_t offset, std::string_view code) {
  return LineSuppressions(source).silence(offset, code);
}

}  // namespace tolvar
