// TOL-009: `return ""` becomes `return None`, and the return annotation of
// the function that owns the return gains ` | None` when it does not admit
// None already. A string annotation, or one whose shape could bind ` | None`
// to a part of it, gets no fix.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

bool admits_none(std::string_view annotation) {
  return contains(annotation, "None") || contains(annotation, "Optional[") || annotation == "Any" ||
         annotation == "typing.Any" || annotation == "object";
}

bool takes_a_union(TSNode type) {
  const NodeKind kind = kind_of(type);
  return kind == NodeKind::Identifier || kind == NodeKind::Attribute ||
         kind == NodeKind::Subscript || kind == NodeKind::GenericType ||
         kind == NodeKind::BinaryOperator;
}

std::optional<TSNode> owning_function(TSNode node) {
  for (TSNode up = ts_node_parent(node); !ts_node_is_null(up); up = ts_node_parent(up)) {
    const NodeKind kind = kind_of(up);
    if (kind == NodeKind::FunctionDefinition) return up;
    if (kind == NodeKind::Lambda || kind == NodeKind::ClassDefinition) return std::nullopt;
  }
  return std::nullopt;
}

// The annotation's edit, nothing when it needs none; false when it cannot be made.
bool annotation_edit(TSNode function, std::string_view source, std::vector<Edit>& edits) {
  const auto return_type = field_child(function, "return_type");
  if (!return_type) return true;
  const std::string_view annotation = node_text(*return_type, source);
  if (admits_none(annotation)) return true;
  const TSNode type = ts_node_named_child_count(*return_type) == 1
                          ? ts_node_named_child(*return_type, 0)
                          : *return_type;
  if (!takes_a_union(type) || holds_comment_or_error(*return_type)) return false;
  edits.push_back({ts_node_end_byte(*return_type), ts_node_end_byte(*return_type), " | None"});
  return true;
}

}  // namespace

std::optional<Fix> fix_empty_string_return(const FixSite& site) {
  const auto statement = node_at_finding(site, NodeKind::ReturnStatement);
  if (!statement || ts_node_named_child_count(*statement) != 1) return std::nullopt;
  const TSNode value = ts_node_named_child(*statement, 0);
  if (kind_of(value) != NodeKind::String) return std::nullopt;
  const auto function = owning_function(*statement);
  if (!function) return std::nullopt;
  Fix fix{Rule::EmptyStringReturn,
          "TOL-009: return None instead of an empty string (changes the result)",
          {}};
  fix.edits.push_back({ts_node_start_byte(value), ts_node_end_byte(value), "None"});
  if (!annotation_edit(*function, site.source, fix.edits)) return std::nullopt;
  return fix;
}

}  // namespace tolvar
