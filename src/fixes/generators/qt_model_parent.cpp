// TOL-014: in a model subclass whose `__init__` runs the base initializer
// with no argument (`super().__init__()`, `super(OwnClass, self).__init__()`
// or `FirstBase.__init__(self)`), `__init__` gains a parameter
// `parent=None` (unless it has one named exactly `parent`) and the call
// becomes `super().__init__(parent)`. The parameter goes after the last
// positional one: before a `*`, `*args` or `**kwargs`, never keyword-only
// by accident. A constructor call gets no fix: its parent is a judgement.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/model_initializer.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

bool is_same(std::optional<TSNode> a, TSNode b) { return a && ts_node_eq(*a, b); }

// A parameter's name, when it is a plain, typed or defaulted one.
std::optional<std::string_view> plain_name(TSNode parameter, std::string_view source) {
  switch (kind_of(parameter)) {
    case NodeKind::Identifier:
      return node_text(parameter, source);
    case NodeKind::TypedParameter: {
      const auto name = named_child(parameter, 0);
      if (!name || kind_of(*name) != NodeKind::Identifier) return std::nullopt;
      return node_text(*name, source);
    }
    case NodeKind::DefaultParameter:
    case NodeKind::TypedDefaultParameter: {
      const auto name = field_child(parameter, "name");
      if (!name) return std::nullopt;
      return node_text(*name, source);
    }
    default:
      return std::nullopt;
  }
}

// Where keyword-only parameters or the splats begin: `*`, `*args`, `**kw`.
bool ends_the_positionals(TSNode parameter, std::string_view source) {
  const NodeKind kind = kind_of(parameter);
  return kind == NodeKind::ListSplatPattern || kind == NodeKind::DictionarySplatPattern ||
         node_text(parameter, source) == "*";
}

// Whether the function names a variable `parent` (an attribute or keyword
// of that name aside): a new parameter would change what it reads.
bool mentions_parent(TSNode function, std::string_view source) {
  bool found = false;
  walk_subtree(function, [&](TSNode node) {
    if (kind_of(node) != NodeKind::Identifier || node_text(node, source) != "parent") {
      return Descend::Into;
    }
    const TSNode up = ts_node_parent(node);
    const NodeKind around = kind_of(up);
    const bool named_only =
        (around == NodeKind::Attribute && !is_same(field_child(up, "object"), node)) ||
        (around == NodeKind::KeywordArgument && is_same(field_child(up, "name"), node));
    found = !named_only;
    return found ? Descend::Stop : Descend::Into;
  });
  return found;
}

// The insertion of `, parent=None` after the last positional parameter, or
// nothing when a parameter is named `parent`; false when `parent` is a
// splat's name or no positional parameter comes first.
bool parent_parameter(TSNode parameters, std::string_view source, std::vector<Edit>& edits) {
  std::optional<TSNode> last_positional;
  bool positionals_ended = false;
  bool has_parent = false;
  bool splat_parent = false;
  for_each_named_child(parameters, [&](TSNode parameter) {
    if (kind_of(parameter) == NodeKind::Comment) return;
    const auto name = plain_name(parameter, source);
    has_parent = has_parent || name == "parent";
    const auto splatted = named_child(parameter, 0);
    splat_parent = splat_parent || (!name && splatted && node_text(*splatted, source) == "parent");
    positionals_ended = positionals_ended || ends_the_positionals(parameter, source);
    if (!positionals_ended) last_positional = parameter;
  });
  if (has_parent) return true;
  if (splat_parent || !last_positional) return false;
  edits.push_back(
      {ts_node_end_byte(*last_positional), ts_node_end_byte(*last_positional), ", parent=None"});
  return true;
}

constexpr std::string_view FORWARDING = "super().__init__(parent)";

// The edit that makes the call `FORWARDING`, when exact.
std::optional<Edit> forwarding_call(const ModelInitializer& found, std::string_view source) {
  switch (found.spelling) {
    case BaseCallSpelling::Super: {
      const auto start = ts_node_start_byte(found.call);
      const std::string call =
          std::string(source.substr(start, ts_node_start_byte(found.arguments) - start)) +
          "(parent)";
      if (call != FORWARDING || holds_comment_or_error(found.arguments)) return std::nullopt;
      return Edit{ts_node_start_byte(found.arguments), ts_node_end_byte(found.arguments),
                  "(parent)"};
    }
    case BaseCallSpelling::SuperOfOwnClass:
      if (!own_class_names_the_class(found, source)) return std::nullopt;
      break;
    case BaseCallSpelling::FirstBase:
      if (!zero_argument_super_fits(found, source)) return std::nullopt;
      break;
  }
  if (holds_comment_or_error(found.call)) return std::nullopt;
  return Edit{ts_node_start_byte(found.call), ts_node_end_byte(found.call),
              std::string(FORWARDING)};
}

}  // namespace

std::optional<Fix> fix_qt_model_parent(const FixSite& site) {
  const auto found = model_initializer(site);
  if (!found || found->first_passed) return std::nullopt;
  const auto call = forwarding_call(*found, site.source);
  if (!call || !rule_sees_parent_forwarded(*found, site.source, FORWARDING)) return std::nullopt;
  Fix fix{Rule::QtModelParent, "TOL-014: accept a parent and pass it to the base initializer", {}};
  if (!parent_parameter(found->parameters, site.source, fix.edits)) return std::nullopt;
  // A parameter added is a new variable `parent` for the whole method.
  if (!fix.edits.empty() && mentions_parent(found->function, site.source)) return std::nullopt;
  fix.edits.push_back(*call);
  return fix;
}

}  // namespace tolvar
