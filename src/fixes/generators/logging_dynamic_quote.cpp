// TOL-007: each unquoted `%s` or `%r` of the call's first argument, a plain
// one-line string literal, is wrapped in double quotes; a double-quoted
// literal switches to single quotes when that needs no escape, else the
// inner quotes are escaped. The log text changes, hence unsafe.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// The first argument when it is a plain string literal: no prefix, one quote.
std::optional<TSNode> plain_first_argument(TSNode call, std::string_view source) {
  const auto arguments = field_child(call, "arguments");
  if (!arguments) return std::nullopt;
  const auto first = named_child(*arguments, 0);
  if (!first || kind_of(*first) != NodeKind::String) return std::nullopt;
  const std::string_view text = node_text(*first, source);
  if (text.size() < 2 || (text.front() != '"' && text.front() != '\'') || text[1] == text[0] ||
      !on_one_line(*first) || ts_node_has_error(*first)) {
    return std::nullopt;
  }
  return first;
}

// Whether the placeholder at `at` is a real one: an even run of % before it.
bool is_placeholder(std::string_view text, std::size_t at) {
  std::size_t percents = 0;
  while (at > percents && text[at - 1 - percents] == '%') ++percents;
  return percents % 2 == 0;
}

void placeholder_edits(std::string_view content, std::uint32_t offset, std::string_view quote,
                       std::vector<Edit>& edits) {
  for (std::size_t at = content.find('%'); at != std::string_view::npos;
       at = content.find('%', at + 1)) {
    if (at + 1 >= content.size() || (content[at + 1] != 's' && content[at + 1] != 'r')) continue;
    if (!is_placeholder(content, at)) continue;
    std::string quoted(quote);
    quoted.append(content.substr(at, 2)).append(quote);
    edits.push_back({static_cast<std::uint32_t>(offset + at),
                     static_cast<std::uint32_t>(offset + at + 2), std::move(quoted)});
    ++at;
  }
}

}  // namespace

std::optional<Fix> fix_logging_dynamic_quote(const FixSite& site) {
  const auto call = node_at_finding(site, NodeKind::Call);
  if (!call) return std::nullopt;
  const auto literal = plain_first_argument(*call, site.source);
  if (!literal) return std::nullopt;
  const std::string_view text = node_text(*literal, site.source);
  const std::string_view inside = text.substr(1, text.size() - 2);
  const bool double_quoted = text.front() == '"';
  const bool to_single = double_quoted && inside.find('\'') == std::string_view::npos;
  const std::string_view quote = !double_quoted || to_single ? "\"" : "\\\"";
  Fix fix{Rule::LoggingDynamicQuote,
          "TOL-007: quote the logging placeholders (changes the log text)",
          {}};
  const std::uint32_t start = ts_node_start_byte(*literal);
  if (to_single) fix.edits.push_back({start, start + 1, "'"});
  placeholder_edits(inside, start + 1, quote, fix.edits);
  if (to_single) {
    const std::uint32_t end = ts_node_end_byte(*literal);
    fix.edits.push_back({end - 1, end, "'"});
  }
  if (fix.edits.size() == (to_single ? 2u : 0u)) return std::nullopt;
  return fix;
}

}  // namespace tolvar
