#include "fixes/generators/module_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

using namespace std::string_view_literals;

// How a statement uses an identifier.
enum class Role : std::uint8_t { Reads, Binds, CallsOn };

bool is_comprehension(NodeKind kind) {
  return kind == NodeKind::ListComprehension || kind == NodeKind::SetComprehension ||
         kind == NodeKind::DictionaryComprehension || kind == NodeKind::GeneratorExpression;
}

// What a node of kind `parent` makes of its child in `field`: Reads when it
// leaves the child's use as its own ancestors see it.
Role role_for(NodeKind parent, std::string_view field, TSNode child) {
  if ((parent == NodeKind::Assignment || parent == NodeKind::AugmentedAssignment ||
       parent == NodeKind::ForStatement) &&
      field == "left") {
    return Role::Binds;
  }
  if ((parent == NodeKind::NamedExpression || parent == NodeKind::FunctionDefinition ||
       parent == NodeKind::ClassDefinition) &&
      field == "name") {
    return Role::Binds;
  }
  if (parent == NodeKind::AsPatternTarget || parent == NodeKind::DeleteStatement ||
      parent == NodeKind::CasePattern || parent == NodeKind::GlobalStatement ||
      parent == NodeKind::NonlocalStatement ||
      is_import_statement(parent, FutureImports::Included)) {
    return Role::Binds;
  }
  const NodeKind kind = kind_of(child);
  if ((parent == NodeKind::ArgumentList || parent == NodeKind::KeywordArgument) &&
      kind == NodeKind::Identifier) {
    return Role::Binds;  // handed to a call that may change it
  }
  // A method call on a name may change what it holds.
  if (parent == NodeKind::Call && field == "function" && kind == NodeKind::Attribute) {
    return Role::CallsOn;
  }
  return Role::Reads;
}

// Whether a name the child of `parent` in `field` binds is only bound, its
// old value left unread (`X = ...`, `for X in`, `import X`).
bool binds_plainly(NodeKind parent, std::string_view field) {
  if (parent == NodeKind::Assignment || parent == NodeKind::ForStatement) return field == "left";
  if (parent == NodeKind::NamedExpression || parent == NodeKind::FunctionDefinition ||
      parent == NodeKind::ClassDefinition) {
    return field == "name";
  }
  return parent == NodeKind::AsPatternTarget ||
         is_import_statement(parent, FutureImports::Included);
}

// An identifier that names no variable: an attribute after its dot, a
// keyword argument's name, or a parameter (bound when the function runs).
bool names_no_variable(NodeKind parent, std::string_view field, bool first_named) {
  switch (parent) {
    case NodeKind::Attribute:
      return field == "attribute";
    case NodeKind::KeywordArgument:
    case NodeKind::DefaultParameter:
    case NodeKind::TypedDefaultParameter:
      return field == "name";
    case NodeKind::TypedParameter:
      return first_named;
    case NodeKind::Parameters:
    case NodeKind::LambdaParameters:
    case NodeKind::ListSplatPattern:
    case NodeKind::DictionarySplatPattern:
      return true;
    default:
      return false;
  }
}

bool hides_names(std::string_view name) {
  static constexpr std::array NAMES{"globals"sv, "locals"sv, "vars"sv, "exec"sv, "eval"sv};
  return std::find(NAMES.begin(), NAMES.end(), name) != NAMES.end();
}

// The variables the `for` clauses of a comprehension bind.
NameList clause_names(TSNode comprehension, std::string_view source) {
  NameList names;
  for_each_named_child(comprehension, [&](TSNode clause) {
    if (kind_of(clause) != NodeKind::ForInClause) return;
    const auto left = field_child(clause, "left");
    if (!left) return;
    walk_subtree(*left, [&](TSNode node) {
      if (kind_of(node) == NodeKind::Identifier) names.push_back(node_text(node, source));
      return Descend::Into;
    });
  });
  return names;
}

// What the walk knows about a node from its ancestors.
struct Frame {
  Role role = Role::Reads;
  std::vector<const NameList*> scopes;       // the comprehension variables in force
  const NameList* scope = nullptr;           // a comprehension's own variables
  const NameList* outer_in_right = nullptr;  // a first `for` clause: not in force in its iterable
  bool clause_seen = false;                  // a comprehension: its first clause was met
  bool named_seen = false;                   // a named child was met
  bool plain = false;                        // a binding target, not inside `a[i]` or `a.b`
};

struct NameWalk {
  std::string_view source;
  const NameList& imported;
  StatementNames& names;
  std::deque<NameList> scopes;
};

Frame child_frame(Frame& parent, TSNode parent_node, TSNode child, std::string_view field) {
  Frame frame;
  const Role role = role_for(kind_of(parent_node), field, child);
  frame.role = role == Role::Reads ? parent.role : role;
  const bool plain = role == Role::Reads
                         ? parent.plain
                         : role == Role::Binds && binds_plainly(kind_of(parent_node), field);
  const NodeKind kind = kind_of(child);
  frame.plain = plain && kind != NodeKind::Subscript && kind != NodeKind::Attribute;
  frame.scopes = parent.scopes;
  if (parent.scope != nullptr && kind_of(child) == NodeKind::ForInClause && !parent.clause_seen) {
    parent.clause_seen = true;
    frame.outer_in_right = parent.scope;
  }
  if (parent.outer_in_right != nullptr && field == "right") {
    std::erase(frame.scopes, parent.outer_in_right);
  }
  return frame;
}

void note_identifier(NameWalk& walk, TSNode identifier, const Frame& frame) {
  const std::string_view name = node_text(identifier, walk.source);
  for (const NameList* scope : frame.scopes) {
    if (lists(*scope, name)) return;  // the comprehension's own variable
  }
  walk.names.mentions.push_back(name);
  if (frame.role != Role::Binds || !frame.plain) walk.names.reads.push_back(name);
  walk.names.binds_unknown = walk.names.binds_unknown || hides_names(name);
  if (frame.role == Role::Binds || (frame.role == Role::CallsOn && !lists(walk.imported, name))) {
    walk.names.binds.push_back(name);
  }
}

// A call of `callee`: by its name when it is one.
void note_callee(NameWalk& walk, std::optional<TSNode> callee) {
  walk.names.calls = true;
  if (callee && kind_of(*callee) == NodeKind::Identifier) {
    walk.names.callees.push_back(node_text(*callee, walk.source));
  } else {
    walk.names.calls_unknown = true;
  }
}

// A class's bases and its metaclass run when the class is made.
void note_bases(NameWalk& walk, TSNode bases) {
  walk.names.calls = true;
  for_each_named_child(bases, [&](TSNode base) {
    note_callee(walk, kind_of(base) == NodeKind::KeywordArgument ? field_child(base, "value")
                                                                 : std::optional(base));
  });
}

// Records the node; false when its children are not to be walked.
bool visit(NameWalk& walk, TSNode node, Frame& frame, bool no_variable) {
  const NodeKind kind = kind_of(node);
  if (kind == NodeKind::Identifier) {
    if (!no_variable) note_identifier(walk, node, frame);
  } else if (kind == NodeKind::WildcardImport) {
    walk.names.binds_unknown = true;
  } else if (kind == NodeKind::Call) {
    note_callee(walk, field_child(node, "function"));
  } else if (kind == NodeKind::Decorator) {
    note_callee(walk, ts_node_named_child_count(node) == 1
                          ? std::optional(ts_node_named_child(node, 0))
                          : std::nullopt);
  } else if (kind == NodeKind::ClassDefinition) {
    if (auto bases = field_child(node, "superclasses")) note_bases(walk, *bases);
  } else if (is_import_statement(kind, FutureImports::Excluded)) {
    walk.names.calls = true;  // the imported module's code runs
    walk.names.calls_unknown = true;
  } else if (is_comprehension(kind)) {
    frame.scope = &walk.scopes.emplace_back(clause_names(node, walk.source));
    frame.scopes.push_back(frame.scope);
  }
  return true;
}

bool is_function_body(NodeKind parent, std::string_view field) {
  return parent == NodeKind::FunctionDefinition && field == "body";
}

// Steps onto the cursor's node from its parent, the last of `nodes`; whether
// to walk its children.
bool enter(NameWalk& walk, const TSTreeCursor& cursor, std::vector<Frame>& frames,
           std::vector<TSNode>& nodes) {
  const TSNode node = ts_tree_cursor_current_node(&cursor);
  const char* field_name = ts_tree_cursor_current_field_name(&cursor);
  const std::string_view field = field_name == nullptr ? "" : field_name;
  const TSNode parent = nodes.back();
  const NodeKind parent_kind = kind_of(parent);
  Frame& parent_frame = frames.back();
  const bool first_named = is_named(node) && !parent_frame.named_seen;
  parent_frame.named_seen = parent_frame.named_seen || is_named(node);
  frames.push_back(child_frame(parent_frame, parent, node, field));
  nodes.push_back(node);
  if (is_function_body(parent_kind, field)) return false;
  return visit(walk, node, frames.back(), names_no_variable(parent_kind, field, first_named));
}

}  // namespace

bool lists(const NameList& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

StatementNames names_of_statement(TSNode statement, std::string_view source,
                                  const NameList& imported) {
  StatementNames names;
  NameWalk walk{source, imported, names, {}};
  std::vector<Frame> frames(1);
  std::vector<TSNode> nodes{statement};
  TSTreeCursor cursor = ts_tree_cursor_new(statement);
  bool descend = visit(walk, statement, frames.back(), false);
  for (;;) {
    if (descend && ts_tree_cursor_goto_first_child(&cursor)) {
      descend = enter(walk, cursor, frames, nodes);
      continue;
    }
    bool moved = false;
    while (!moved && frames.size() > 1) {
      frames.pop_back();
      nodes.pop_back();
      moved = ts_tree_cursor_goto_next_sibling(&cursor);
      if (moved) {
        descend = enter(walk, cursor, frames, nodes);
      } else {
        ts_tree_cursor_goto_parent(&cursor);
      }
    }
    if (!moved) break;
  }
  ts_tree_cursor_delete(&cursor);
  return names;
}

NameList imported_names(TSNode root, std::string_view source) {
  NameList names;
  for_each_named_child(root, [&](TSNode statement) {
    if (!is_import_statement(statement, FutureImports::Included)) return;
    const StatementNames bound = names_of_statement(statement, source, {});
    names.insert(names.end(), bound.binds.begin(), bound.binds.end());
  });
  return names;
}

std::vector<TopStatement> top_statements(TSNode root, std::string_view source,
                                         const NameList& imported) {
  std::vector<TopStatement> statements;
  for_each_named_child(root, [&](TSNode statement) {
    if (kind_of(statement) == NodeKind::Comment) return;
    statements.push_back({statement, names_of_statement(statement, source, imported)});
  });
  return statements;
}

NameList code_names(std::span<const TopStatement> statements, std::string_view source) {
  NameList names;
  for (const TopStatement& statement : statements) {
    TSNode definition = statement.node;
    if (kind_of(definition) == NodeKind::DecoratedDefinition) {
      if (auto inner = field_child(definition, "definition")) definition = *inner;
    }
    const NodeKind kind = kind_of(definition);
    if (kind == NodeKind::FunctionDefinition || kind == NodeKind::ClassDefinition) {
      if (auto name = field_child(definition, "name")) names.push_back(node_text(*name, source));
      continue;
    }
    if (is_import_statement(kind, FutureImports::Included)) continue;
    const StatementNames& used = statement.names;
    const bool runs_code = std::any_of(used.mentions.begin(), used.mentions.end(),
                                       [&](std::string_view name) { return lists(names, name); });
    if (runs_code) names.insert(names.end(), used.binds.begin(), used.binds.end());
  }
  return names;
}

}  // namespace tolvar
