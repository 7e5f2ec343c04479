// TOL-014: in a model subclass whose `__init__` calls `super().__init__()`
// with no argument, `__init__` gains a last parameter `parent=None` (unless
// it has a `parent` parameter) and the call becomes
// `super().__init__(parent)`. A constructor call gets no fix: its parent is
// a judgement.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "rules/parameters.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

std::optional<TSNode> initializer_of(TSNode class_definition, std::string_view source) {
  const auto body = field_child(class_definition, "body");
  if (!body) return std::nullopt;
  std::optional<TSNode> found;
  for_each_named_child(*body, [&](TSNode statement) {
    if (kind_of(statement) != NodeKind::FunctionDefinition) return;
    const auto name = field_child(statement, "name");
    if (name && node_text(*name, source) == "__init__") found = statement;
  });
  return found;
}

// The one `super().__init__()` call of the function's own body.
std::optional<TSNode> bare_super_call(TSNode function, std::string_view source) {
  std::optional<TSNode> found;
  int calls = 0;
  walk_descendants(function, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition ||
        kind == NodeKind::Lambda) {
      return Descend::Over;
    }
    if (kind == NodeKind::Call && node_text(node, source) == "super().__init__()") {
      found = node;
      ++calls;
    }
    return Descend::Into;
  });
  return calls == 1 ? found : std::nullopt;
}

// The insertion of `, parent=None` after the last parameter, or nothing when
// `parent` is a parameter already; false when it cannot stand last.
bool parent_parameter(TSNode parameters, std::string_view source, std::vector<Edit>& edits) {
  std::optional<TSNode> last;
  bool has_parent = false;
  for_each_named_child(parameters, [&](TSNode parameter) {
    if (kind_of(parameter) == NodeKind::Comment) return;
    has_parent = has_parent || parameter_name(node_text(parameter, source)).starts_with("parent");
    last = parameter;
  });
  if (has_parent) return true;
  if (!last || kind_of(*last) == NodeKind::DictionarySplatPattern) return false;
  edits.push_back({ts_node_end_byte(*last), ts_node_end_byte(*last), ", parent=None"});
  return true;
}

}  // namespace

std::optional<Fix> fix_qt_model_parent(const FixSite& site) {
  const auto model = node_at_finding(site, NodeKind::ClassDefinition);
  if (!model) return std::nullopt;
  const auto initializer = initializer_of(*model, site.source);
  if (!initializer) return std::nullopt;
  const auto parameters = field_child(*initializer, "parameters");
  const auto call = bare_super_call(*initializer, site.source);
  if (!parameters || !call || ts_node_has_error(*initializer)) return std::nullopt;
  Fix fix{Rule::QtModelParent, "TOL-014: accept a parent and pass it to the base initializer", {}};
  if (!parent_parameter(*parameters, site.source, fix.edits)) return std::nullopt;
  const auto arguments = field_child(*call, "arguments");
  if (!arguments) return std::nullopt;
  fix.edits.push_back({ts_node_start_byte(*arguments), ts_node_end_byte(*arguments), "(parent)"});
  return fix;
}

}  // namespace tolvar
