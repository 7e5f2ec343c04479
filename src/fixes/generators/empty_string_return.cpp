// TOL-009: `return ""` becomes `return None`, and the return annotation of
// the function that owns the return admits None when it does not already:
// `X | None` where Python reads it (the target is 3.10 or later, or the
// module has `from __future__ import annotations`), else `Optional[X]`
// through the module's own `from typing import Optional` or `import
// typing`, or with `from typing import Optional` added above the module's
// first statement (after its docstring and `__future__` imports). No known
// target counts as older than 3.10. A string annotation, one whose shape
// could bind the addition to a part of it, or an `Optional` that could mean
// something else (bound otherwise in the module, a star import) gets no fix.
#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/name_bindings.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

constexpr PythonVersion UNION_SYNTAX{3, 10};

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

// The top-level statements of the module, comments left out.
template <typename Visit>
void for_each_top_statement(TSNode root, Visit&& visit) {
  for_each_named_child(root, [&](TSNode statement) {
    if (kind_of(statement) != NodeKind::Comment) visit(statement);
  });
}

// Whether an import statement binds exactly `name` from its `name` fields
// (no alias), and, for `from` imports, comes from `module`.
bool imports_plainly(TSNode statement, std::string_view module, std::string_view name,
                     std::string_view source) {
  const NodeKind kind = kind_of(statement);
  const auto from = field_child(statement, "module_name");
  if (kind == NodeKind::ImportFromStatement) {
    if (!from || node_text(*from, source) != module) return false;
  } else if (kind != NodeKind::ImportStatement) {
    return false;
  }
  bool found = false;
  for_each_named_child(statement, [&](TSNode child) {
    const bool module_name = from && ts_node_eq(child, *from);
    found = found || (!module_name && kind_of(child) == NodeKind::DottedName &&
                      node_text(child, source) == name);
  });
  return found;
}

bool has_future_annotations(TSNode root, std::string_view source) {
  bool found = false;
  for_each_top_statement(root, [&](TSNode statement) {
    if (kind_of(statement) != NodeKind::FutureImportStatement) return;
    for_each_named_child(statement, [&](TSNode child) {
      found = found || node_text(child, source) == "annotations";
    });
  });
  return found;
}

// Whether a top-level import above `before` binds `name` as asked, and
// nothing else in the module binds it.
bool bound_only_by_import(TSNode root, std::uint32_t before, std::string_view module,
                          std::string_view name, std::string_view source) {
  bool imported = false;
  for_each_top_statement(root, [&](TSNode statement) {
    imported = imported || (ts_node_end_byte(statement) <= before &&
                            imports_plainly(statement, module, name, source));
  });
  return imported && bindings_anywhere(root, name, source) == 1;
}

bool is_docstring(TSNode statement) {
  const auto value = named_child(statement, 0);
  return kind_of(statement) == NodeKind::ExpressionStatement &&
         ts_node_named_child_count(statement) == 1 && value && kind_of(*value) == NodeKind::String;
}

// `from typing import Optional` on a line of its own above the module's
// first statement after its docstring and `__future__` imports, that
// statement starting its line; in the line ending of that line.
std::optional<Edit> optional_import(TSNode root, std::string_view source) {
  std::optional<TSNode> first;
  bool at_start = true;
  for_each_top_statement(root, [&](TSNode statement) {
    const bool skipped = (at_start && is_docstring(statement)) ||
                         kind_of(statement) == NodeKind::FutureImportStatement;
    at_start = false;
    if (!first && !skipped) first = statement;
  });
  if (!first) return std::nullopt;
  const std::uint32_t start = ts_node_start_byte(*first);
  if (start > 0 && source[start - 1] != '\n') return std::nullopt;
  const std::size_t line_end = source.find('\n', start);
  const bool crlf =
      line_end != std::string_view::npos && line_end > 0 && source[line_end - 1] == '\r';
  return Edit{start, start,
              crlf ? "from typing import Optional\r\n" : "from typing import Optional\n"};
}

// The edits that make the annotation admit None.
bool none_admitting_edits(const FixSite& site, TSNode return_type, std::vector<Edit>& edits) {
  const std::uint32_t start = ts_node_start_byte(return_type);
  const std::uint32_t end = ts_node_end_byte(return_type);
  const PythonVersion target = site.config.python_target.value_or(PythonVersion{});
  if (target >= UNION_SYNTAX || has_future_annotations(site.root, site.source)) {
    edits.push_back({end, end, " | None"});
    return true;
  }
  if (has_star_import(site.root)) return false;
  std::string opening = "Optional[";
  if (bound_only_by_import(site.root, start, "typing", "Optional", site.source)) {
  } else if (bound_only_by_import(site.root, start, "", "typing", site.source)) {
    opening = "typing.Optional[";
  } else if (bindings_anywhere(site.root, "Optional", site.source) == 0) {
    const auto import = optional_import(site.root, site.source);
    if (!import) return false;
    edits.push_back(*import);
  } else {
    return false;
  }
  edits.push_back({start, start, opening});
  edits.push_back({end, end, "]"});
  return true;
}

// The annotation's edits, none when it needs none; false when they cannot be made.
bool annotation_edits(const FixSite& site, TSNode function, std::vector<Edit>& edits) {
  const auto return_type = field_child(function, "return_type");
  if (!return_type) return true;
  const std::string_view annotation = node_text(*return_type, site.source);
  if (admits_none(annotation)) return true;
  const TSNode type = ts_node_named_child_count(*return_type) == 1
                          ? ts_node_named_child(*return_type, 0)
                          : *return_type;
  if (!takes_a_union(type) || holds_comment_or_error(*return_type)) return false;
  return none_admitting_edits(site, *return_type, edits);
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
  if (!annotation_edits(site, *function, fix.edits)) return std::nullopt;
  return fix;
}

}  // namespace tolvar
