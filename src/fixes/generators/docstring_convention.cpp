// TOL-004: in the docstring, each parameter written `*name*` becomes
// `` `name` ``. Only plain names, between single asterisks, inside the text
// of one plain string literal.
#include <algorithm>
#include <vector>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "rules/parameters.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

bool is_identifier(std::string_view text) {
  if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return false;
  for (const char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || static_cast<unsigned char>(c) >= 0x80;
    if (!word) return false;
  }
  return true;
}

std::vector<std::string_view> plain_parameter_names(TSNode parameters, std::string_view source) {
  std::vector<std::string_view> names;
  for_each_named_child(parameters, [&](TSNode parameter) {
    const std::string_view name = parameter_name(node_text(parameter, source));
    if (name.size() >= 2 && is_identifier(name)) names.push_back(name);
  });
  return names;
}

// The edits for every `*name*` of one piece of string text, asterisk runs of
// more than one left alone.
void emphasis_edits(std::string_view piece, std::uint32_t offset,
                    const std::vector<std::string_view>& names, std::vector<Edit>& edits) {
  for (std::size_t at = piece.find('*'); at != std::string_view::npos;
       at = piece.find('*', at + 1)) {
    const std::size_t close = piece.find('*', at + 1);
    if (close == std::string_view::npos) return;
    const std::string_view between = piece.substr(at + 1, close - at - 1);
    const bool single =
        (at == 0 || piece[at - 1] != '*') && (close + 1 >= piece.size() || piece[close + 1] != '*');
    if (!single || std::find(names.begin(), names.end(), between) == names.end()) continue;
    std::string quoted(between.size() + 2, '`');
    quoted.replace(1, between.size(), between);
    edits.push_back({static_cast<std::uint32_t>(offset + at),
                     static_cast<std::uint32_t>(offset + close + 1), std::move(quoted)});
    at = close;
  }
}

}  // namespace

std::optional<Fix> fix_docstring_convention(const FixSite& site) {
  const auto docstring = node_at_finding(site, NodeKind::ExpressionStatement);
  if (!docstring || ts_node_named_child_count(*docstring) != 1) return std::nullopt;
  const TSNode string = ts_node_named_child(*docstring, 0);
  if (kind_of(string) != NodeKind::String || ts_node_has_error(string)) {
    return std::nullopt;
  }
  const TSNode function = ts_node_parent(ts_node_parent(*docstring));
  if (ts_node_is_null(function)) return std::nullopt;
  const auto parameters = field_child(function, "parameters");
  if (!parameters) return std::nullopt;
  const std::vector<std::string_view> names = plain_parameter_names(*parameters, site.source);
  Fix fix{Rule::DocstringConvention, "TOL-004: write parameter names in backticks", {}};
  for_each_named_child(string, [&](TSNode piece) {
    if (kind_of(piece) != NodeKind::StringContent) return;
    emphasis_edits(node_text(piece, site.source), ts_node_start_byte(piece), names, fix.edits);
  });
  if (fix.edits.empty()) return std::nullopt;
  return fix;
}

}  // namespace tolvar
