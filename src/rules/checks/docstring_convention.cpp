// TOL-004 docstring-convention: under the mkdocs convention, a docstring
// that writes a parameter's name between asterisks.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "rules/checks.h"
#include "rules/parameters.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// Shorter parameter names are too likely to stand between asterisks by chance.
constexpr std::size_t MIN_REFERENCED_NAME_LENGTH = 2;

// The body's first statement when it opens with a quote (no string prefix).
std::optional<TSNode> docstring_of(const RuleContext& ctx, TSNode body) {
  const auto first = named_child(body, 0);
  if (!first) return std::nullopt;
  const std::string_view text = node_text(*first, ctx.source);
  if (text.empty() || (text.front() != '"' && text.front() != '\'')) return std::nullopt;
  return first;
}

// Answers "does *NAME* occur in the docstring?" for many names with one pass
// over the docstring rather than one search per parameter. A name without
// asterisks occurs exactly when it is the whole text between two consecutive
// asterisks; a name that only opens with asterisks (*args, **kwargs) when
// its rest is, right after a run of at least one more asterisk than it has.
class EmphasisedTexts {
 public:
  explicit EmphasisedTexts(std::string_view docstring) : docstring_(docstring) {
    std::size_t run = 0;  // asterisks in a row before the current text
    std::size_t previous = std::string_view::npos;
    for (std::size_t at = docstring.find('*'); at != std::string_view::npos;
         at = docstring.find('*', at + 1)) {
      if (previous != std::string_view::npos) {
        const std::string_view between = docstring.substr(previous + 1, at - previous - 1);
        std::size_t& longest = asterisks_before_[between];
        longest = std::max(longest, run);
        run = between.empty() ? run + 1 : 1;
      } else {
        run = 1;
      }
      previous = at;
    }
  }

  bool mention(std::string_view name) const {
    std::size_t leading = 0;
    while (leading < name.size() && name[leading] == '*') ++leading;
    const std::string_view rest = name.substr(leading);
    if (rest.find('*') != std::string_view::npos) return slow_mention(name);
    const auto found = asterisks_before_.find(rest);
    return found != asterisks_before_.end() && found->second >= leading + 1;
  }

 private:
  // Asterisks in the middle of a name (a default value like `n=2*3`) are rare.
  bool slow_mention(std::string_view name) const {
    std::string emphasised;
    emphasised.reserve(name.size() + 2);
    emphasised.append("*").append(name).append("*");
    return contains(docstring_, emphasised);
  }

  std::string_view docstring_;
  // Each text found between two consecutive asterisks, with the longest run
  // of asterisks that stands right before it (the closing one of the run
  // included).
  std::unordered_map<std::string_view, std::size_t> asterisks_before_;
};

}  // namespace

void check_docstring_convention(const RuleContext& ctx, TSNode function) {
  if (!equals_ignoring_ascii_case(ctx.config.docstring_convention, "mkdocs")) return;
  const auto parameters = field_child(function, "parameters");
  const auto body = field_child(function, "body");
  if (!parameters || !body) return;
  const auto docstring = docstring_of(ctx, *body);
  if (!docstring) return;
  const EmphasisedTexts emphasised(node_text(*docstring, ctx.source));
  bool reported = false;
  for_each_named_child(*parameters, [&](TSNode parameter) {
    const std::string_view name = parameter_name(node_text(parameter, ctx.source));
    if (reported || name.size() < MIN_REFERENCED_NAME_LENGTH) return;
    if (!emphasised.mention(name)) return;
    emit(ctx, *docstring, Rule::DocstringConvention,
         "MkDocs parameter references use backticks, not asterisks");
    reported = true;
  });
}

}  // namespace tolvar
