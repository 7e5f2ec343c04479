/*
 * Reads a reported class down to one base initializer call: the class body gives `__init__`, its
 * first parameter gives the instance's name, and these with the class name and base list decide
 * how a call is read. `model_initializer` yields nothing as soon as one step fails, so in a
 * returned record only `first_passed` may be empty. The predicates after it take that record with
 * the same `source` and decide whether a rewrite fits; `own_class_names_the_class` starts from the
 * conditions of `zero_argument_super_fits`.
 */
#include "fixes/generators/model_initializer.h"

#include "fixes/generators/name_bindings.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

bool is_comprehension(NodeKind kind) {
  return kind == NodeKind::ListComprehension || kind == NodeKind::SetComprehension ||
         kind == NodeKind::DictionaryComprehension || kind == NodeKind::GeneratorExpression;
}

// A scope of its own inside a function body: what runs there is not the
// function's own code, and a `super()` there is not the method's.
bool opens_a_scope(NodeKind kind) {
  return kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition ||
         kind == NodeKind::Lambda || is_comprehension(kind);
}

// The named children that are not comments.
template <typename Visit>
void for_each_item(TSNode node, Visit&& visit) {
  for_each_named_child(node, [&](TSNode child) {
    if (kind_of(child) != NodeKind::Comment) visit(child);
  });
}

// Counts from 0 with comments left out, so a comment inside the brackets does not shift the
// arguments; past the end the result is empty.
std::optional<TSNode> item(TSNode node, std::size_t index) {
  std::optional<TSNode> found;
  std::size_t at = 0;
  for_each_item(node, [&](TSNode child) {
    if (at++ == index) found = child;
  });
  return found;
}

std::size_t item_count(TSNode node) {
  std::size_t count = 0;
  for_each_item(node, [&](TSNode /*child*/) { ++count; });
  return count;
}

bool is_identifier(std::optional<TSNode> node, std::string_view name, std::string_view source) {
  return node && kind_of(*node) == NodeKind::Identifier && node_text(*node, source) == name;
}

std::optional<TSNode> initializer_of(TSNode class_definition, std::string_view source) {
  const auto body = field_child(class_definition, "body");
  if (!body) return std::nullopt;
  std::optional<TSNode> found;
  // Direct statements of the class body are looked at, so an `__init__` under an `if` there is not
  // found.
  for_each_named_child(*body, [&](TSNode statement) {
    const NodeKind kind = kind_of(statement);
    if (kind != NodeKind::FunctionDefinition && kind != NodeKind::DecoratedDefinition) return;
    const TSNode function = kind == NodeKind::FunctionDefinition
                                ? statement
                                : field_child(statement, "definition").value_or(statement);
    const auto name = field_child(function, "name");
    if (!name || node_text(*name, source) != "__init__") return;
    // The last definition is the one the class keeps; a decorated one is
    // no plain method, so it gets no fix.
    found = kind == NodeKind::FunctionDefinition ? std::optional(statement) : std::nullopt;
  });
  return found;
}

// The first parameter's name when it is a plain positional one.
std::optional<TSNode> first_parameter(TSNode parameters) {
  const auto first = item(parameters, 0);
  if (!first) return std::nullopt;
  if (kind_of(*first) == NodeKind::Identifier) return first;
  if (kind_of(*first) != NodeKind::TypedParameter) return std::nullopt;
  const auto name = item(*first, 0);
  // `self: Model` has an identifier here; `*args: int` has a splat pattern and is refused, since
  // it names no single instance.
  if (!name || kind_of(*name) != NodeKind::Identifier) return std::nullopt;
  return name;
}

struct Spelled {
  BaseCallSpelling spelling;
  std::size_t passed_from;  // the index of the first argument handed on
};

// What a call is, when it calls a base initializer: recognised spellings
// give a value, other calls of `super(...).__init__` or of a base's
// `__init__` give `unknown`, every other call gives nothing.
struct CallReading {
  bool base_call = false;
  std::optional<Spelled> spelled;
};

// What `read_call` compares against, as views into the source. `self` is the first parameter's
// name, whatever the method calls it; `superclasses` is empty for a class written without a base
// list.
struct ClassNames {
  std::string_view own;
  std::string_view self;
  std::optional<TSNode> superclasses;
};

bool names_a_base(TSNode object, const ClassNames& names, std::string_view source) {
  if (!names.superclasses) return false;
  bool found = false;
  for_each_item(*names.superclasses, [&](TSNode base) {
    // Text against text: a base listed as `models.Base` matches when the call spells it that way
    // too.
    found = found || node_text(base, source) == node_text(object, source);
  });
  return found;
}

CallReading read_call(TSNode call, const ClassNames& names, std::string_view source) {
  const auto callee = field_child(call, "function");
  const auto arguments = field_child(call, "arguments");
  if (!callee || !arguments || kind_of(*callee) != NodeKind::Attribute) return {};
  const auto attribute = field_child(*callee, "attribute");
  const auto object = field_child(*callee, "object");
  if (!attribute || !object || node_text(*attribute, source) != "__init__") return {};
  if (kind_of(*object) == NodeKind::Call &&
      is_identifier(field_child(*object, "function"), "super", source)) {
    const auto super_arguments = field_child(*object, "arguments");
    if (!super_arguments) return {true, std::nullopt};
    const std::size_t count = item_count(*super_arguments);
    if (count == 0) return {true, Spelled{BaseCallSpelling::Super, 0}};
    // `super(Other, self)` starts the lookup elsewhere, so the class's own name and its own first
    // parameter are both required.
    if (count == 2 && is_identifier(item(*super_arguments, 0), names.own, source) &&
        is_identifier(item(*super_arguments, 1), names.self, source)) {
      return {true, Spelled{BaseCallSpelling::SuperOfOwnClass, 0}};
    }
    return {true, std::nullopt};
  }
  // `Helper.__init__(self)` with `Helper` not among the bases is an ordinary call and does not
  // spoil the count.
  if (!names_a_base(*object, names, source)) return {};
  const auto first_base = item(*names.superclasses, 0);
  // In `class C(A, B)`, `A.__init__(self, x)` is recognised and `x`, at index 1, is the first
  // argument handed on. `B.__init__(self)` is a base call of unknown spelling, as is
  // `A.__init__(other)`.
  if (first_base && node_text(*first_base, source) == node_text(*object, source) &&
      kind_of(*first_base) != NodeKind::KeywordArgument &&
      is_identifier(item(*arguments, 0), names.self, source)) {
    return {true, Spelled{BaseCallSpelling::FirstBase, 1}};
  }
  return {true, std::nullopt};
}

// The one base initializer call of the function's own code.
std::optional<std::pair<TSNode, Spelled>> base_call_of(TSNode function, const ClassNames& names,
                                                       std::string_view source) {
  std::optional<std::pair<TSNode, Spelled>> found;
  int calls = 0;
  bool unknown = false;
  // The walk starts below `function`: the definition itself opens a scope and would be stepped
  // over.
  walk_descendants(function, [&](TSNode node) {
    const NodeKind kind = kind_of(node);
    if (opens_a_scope(kind)) return Descend::Over;
    if (kind != NodeKind::Call) return Descend::Into;
    const CallReading reading = read_call(node, names, source);
    if (!reading.base_call) return Descend::Into;
    ++calls;
    if (reading.spelled) found = std::pair{node, *reading.spelled};
    unknown = unknown || !reading.spelled;
    // Going on into the call finds a second base call among its arguments. The `super()` inside
    // `super().__init__()` is met as well, but its callee is no attribute, so it is not counted.
    return Descend::Into;
  });
  // One call in each branch of an `if` makes two, so there is no single call to rewrite.
  return calls == 1 && !unknown ? found : std::nullopt;
}

// Whether the class names the variable `__class__` (the cell that the
// zero-argument `super()` reads); `value.__class__` names an attribute.
bool names_class_cell(TSNode model, std::string_view source) {
  bool found = false;
  walk_subtree(model, [&](TSNode node) {
    if (kind_of(node) == NodeKind::Identifier && node_text(node, source) == "__class__") {
      const TSNode up = ts_node_parent(node);
      const auto attribute = field_child(up, "attribute");
      // In `__class__.x` the identifier is the object, not the part after the dot, so it does
      // count.
      found = kind_of(up) != NodeKind::Attribute || !attribute || !ts_node_eq(*attribute, node);
    }
    return found ? Descend::Stop : Descend::Into;
  });
  return found;
}

TSNode module_of(TSNode node) {
  for (TSNode up = ts_node_parent(node); !ts_node_is_null(up); up = ts_node_parent(up)) {
    node = up;
  }
  return node;
}

}  // namespace

std::optional<ModelInitializer> model_initializer(const FixSite& site) {
  const auto model = node_at_finding(site, NodeKind::ClassDefinition);
  if (!model) return std::nullopt;
  const auto function = initializer_of(*model, site.source);
  if (!function || ts_node_has_error(*function)) return std::nullopt;
  const auto name = field_child(*model, "name");
  const auto parameters = field_child(*function, "parameters");
  if (!name || !parameters) return std::nullopt;
  const auto self = first_parameter(*parameters);
  if (!self) return std::nullopt;
  const ClassNames names{node_text(*name, site.source), node_text(*self, site.source),
                         field_child(*model, "superclasses")};
  const auto base_call = base_call_of(*function, names, site.source);
  if (!base_call) return std::nullopt;
  const auto [call, spelled] = *base_call;
  const auto arguments = field_child(call, "arguments");
  if (!arguments) return std::nullopt;
  // `super().__init__(parent)` and `A.__init__(self, parent)` both give `parent` as the first
  // passed argument; `A.__init__(self)` gives none.
  return ModelInitializer{module_of(*model),
                          *model,
                          *function,
                          *parameters,
                          call,
                          *arguments,
                          spelled.spelling,
                          item(*arguments, spelled.passed_from)};
}

bool zero_argument_super_fits(const ModelInitializer& found, std::string_view source) {
  const auto self = first_parameter(found.parameters);
  if (!self || names_class_cell(found.model, source)) return false;
  // A star import may bring in a `super` that no binding in the text shows, so it is refused apart
  // from the count.
  if (has_star_import(found.root) || bindings_anywhere(found.root, "super", source) > 0)
    return false;
  // `self` is handed over as the one binding to leave out, the parameter's own; 0 then means the
  // name is bound nowhere else.
  return bindings_anywhere(found.function, node_text(*self, source), source, self) == 0;
}

bool own_class_names_the_class(const ModelInitializer& found, std::string_view source) {
  if (!zero_argument_super_fits(found, source)) return false;
  // This one check covers a decorated class, whose parent is the decorated definition, and a class
  // nested in a function or an `if`. A decorator may bind the class name to another object.
  if (kind_of(ts_node_parent(found.model)) != NodeKind::Module) return false;
  const auto superclasses = field_child(found.model, "superclasses");
  bool plain_bases = true;
  if (superclasses) {
    for_each_item(*superclasses, [&](TSNode base) {
      const NodeKind kind = kind_of(base);
      // `Base[T]`, `make_base()` and `metaclass=M` all fail here; a class without a base list
      // keeps the initial true.
      plain_bases = plain_bases && (kind == NodeKind::Identifier || kind == NodeKind::Attribute);
    });
  }
  const auto name = field_child(found.model, "name");
  return plain_bases && name &&
         bindings_anywhere(found.root, node_text(*name, source), source, name) == 0;
}

// A prefix test on the text: `super().__init__(parent=parent)` passes as
// `super().__init__(parent)` does, while `super().__init__(None, parent)` does not.
bool rule_sees_parent_forwarded(const ModelInitializer& found, std::string_view source,
                                std::string_view new_call) {
  return node_text(found.function, source).starts_with("def __init__(") &&
         new_call.starts_with("super().__init__(parent");
}

}  // namespace tolvar
