// TOL-004: in the docstring, each parameter written between asterisks is
// written in backticks: `*name*` becomes `` `name` ``, for every parameter,
// whatever its default, annotation or stars (`*count*` for `count=3`,
// `*args*` for `*args`). The rule reads a parameter as its text up to the
// annotation (`count=3`, `*args`) and reports it after one asterisk more
// than it has stars (`*count=3*`, `**args*`): those become `` `count=3` ``
// and `` `*args` ``. When the rule reports one in another shape (`**name**`,
// a run of asterisks after it), the fix is withheld, so the docstring never
// keeps both styles for the rule to report again.
#include <vector>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "rules/parameters.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// The rule passes over shorter parameter names, likely to stand between
// asterisks by chance.
constexpr std::size_t MIN_REFERENCED_NAME_LENGTH = 2;

bool is_identifier(std::string_view text) {
  if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return false;
  for (const char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || static_cast<unsigned char>(c) >= 0x80;
    if (!word) return false;
  }
  return true;
}

// A parameter as the rule reads it, `**kwargs` or `count=3`: the asterisks
// it opens with and the rest; and its plain name, `kwargs` or `count`
// (empty when it has none of at least two characters).
struct ParameterName {
  std::size_t stars = 0;
  std::string_view rest;
  std::string_view plain;
};

ParameterName read_parameter(std::string_view read) {
  ParameterName name;
  while (name.stars < read.size() && read[name.stars] == '*') ++name.stars;
  name.rest = read.substr(name.stars);
  const std::string_view plain = trim(name.rest.substr(0, name.rest.find('=')));
  if (plain.size() >= MIN_REFERENCED_NAME_LENGTH && is_identifier(plain)) name.plain = plain;
  return name;
}

// The parameters the rule reads, or nothing when one holds an asterisk past
// its stars (a default such as `n=2*3`), which the rule looks for as text.
std::optional<std::vector<ParameterName>> parameter_names(TSNode parameters,
                                                          std::string_view source,
                                                          std::string_view docstring) {
  std::vector<ParameterName> names;
  bool readable = true;
  for_each_named_child(parameters, [&](TSNode parameter) {
    const std::string_view read = parameter_name(node_text(parameter, source));
    if (read.size() < MIN_REFERENCED_NAME_LENGTH) return;
    const ParameterName name = read_parameter(read);
    if (name.rest.find('*') != std::string_view::npos) {
      std::string emphasised;
      emphasised.reserve(read.size() + 2);
      emphasised.append("*").append(read).append("*");
      if (contains(docstring, emphasised)) readable = false;
      return;
    }
    names.push_back(name);
  });
  if (!readable) return std::nullopt;
  return names;
}

// Text between two consecutive asterisks, with the asterisks in a row that
// end at the opening one and start at the closing one.
struct Emphasis {
  std::size_t open;   // the first asterisk of the opening run
  std::size_t close;  // the closing asterisk
  std::string_view between;
  std::size_t run_before;
  std::size_t run_after;
};

// What the fix does with the text between two asterisks.
enum class Verdict { Keep, Convert, Withhold };

Verdict judge(const Emphasis& emphasis, const std::vector<ParameterName>& names,
              std::string_view docstring) {
  const bool single_close = emphasis.run_after == 1;
  const bool escaped = emphasis.open > 0 && docstring[emphasis.open - 1] == '\\';
  Verdict verdict = Verdict::Keep;
  for (const ParameterName& name : names) {
    const bool reported = emphasis.between == name.rest && emphasis.run_before >= name.stars + 1;
    const bool exact = reported && emphasis.run_before == name.stars + 1;
    const bool plain = emphasis.between == name.plain && emphasis.run_before == 1;
    if ((exact || plain) && single_close && !escaped) return Verdict::Convert;
    if (reported) verdict = Verdict::Withhold;
  }
  return verdict;
}

// The edits over the docstring's text (from byte `offset` of the file):
// each converted name, with the first asterisk before it and the one after
// it, becomes the name (and the asterisks between) in backticks, one edit
// each, as an editor shows it. Nothing when the rule reports a name the fix
// cannot convert.
std::optional<std::vector<Edit>> backtick_edits(std::string_view docstring, std::uint32_t offset,
                                                const std::vector<ParameterName>& names) {
  std::vector<Edit> edits;
  std::size_t run = 0;  // asterisks in a row that end at `previous`
  std::size_t previous = std::string_view::npos;
  std::size_t last_close = 0;
  for (std::size_t at = docstring.find('*'); at != std::string_view::npos;
       at = docstring.find('*', at + 1)) {
    if (previous == std::string_view::npos || at == previous + 1) {
      run = previous == std::string_view::npos ? 1 : run + 1;
      previous = at;
      continue;
    }
    std::size_t run_after = 1;
    while (at + run_after < docstring.size() && docstring[at + run_after] == '*') ++run_after;
    const Emphasis emphasis{previous + 1 - run, at,
                            docstring.substr(previous + 1, at - previous - 1), run, run_after};
    // An asterisk a conversion took ends this emphasis with it.
    const bool taken = !edits.empty() && emphasis.open <= last_close;
    const Verdict verdict = taken ? Verdict::Keep : judge(emphasis, names, docstring);
    if (verdict == Verdict::Withhold) return std::nullopt;
    if (verdict == Verdict::Convert) {
      const std::string_view name =
          docstring.substr(emphasis.open + 1, emphasis.close - emphasis.open - 1);
      std::string quoted;
      quoted.reserve(name.size() + 2);
      quoted.append("`").append(name).append("`");
      edits.push_back({static_cast<std::uint32_t>(offset + emphasis.open),
                       static_cast<std::uint32_t>(offset + emphasis.close + 1), std::move(quoted)});
      last_close = at;
    }
    run = 1;
    previous = at;
  }
  return edits;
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
  const std::string_view text = node_text(string, site.source);
  const auto names = parameter_names(*parameters, site.source, text);
  if (!names) return std::nullopt;
  auto edits = backtick_edits(text, ts_node_start_byte(string), *names);
  if (!edits || edits->empty()) return std::nullopt;
  return Fix{Rule::DocstringConvention, "TOL-004: write parameter names in backticks",
             std::move(*edits)};
}

}  // namespace tolvar
