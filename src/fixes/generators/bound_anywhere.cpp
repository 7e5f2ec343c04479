/*
 * Decides from syntax alone whether a name is bound, by climbing from an identifier to the first
 * ancestor that settles the question. Counting the bindings of a name walks a whole subtree and
 * asks this of each identifier with that text. Nested functions and classes are included, because
 * the walk doesn't stop at scopes.
 */
#include "fixes/generators/bound_anywhere.h"

#include "source/node_kinds.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// An absent field matches no node.
bool same_node(TSNode a, std::optional<TSNode> b) { return b && ts_node_eq(a, *b); }

}  // namespace

bool binds(TSNode identifier) {
  TSNode child = identifier;
  for (TSNode up = ts_node_parent(child); !ts_node_is_null(up);
       child = up, up = ts_node_parent(up)) {
    switch (kind_of(up)) {
      case NodeKind::Attribute:
      case NodeKind::Subscript:
      case NodeKind::Call:
      case NodeKind::ArgumentList:
      case NodeKind::KeywordArgument:
        // In `obj.x = 1` or `items[i] = 0` the climb ends here, before the assignment, so none of
        // these names counts as bound.
        return false;
      case NodeKind::Assignment:
      case NodeKind::AugmentedAssignment:
      case NodeKind::ForStatement:
      case NodeKind::ForInClause:
        // `child` is the ancestor directly below `up`, so in `a, b = c, d` the names a and b
        // arrive through the left side and count, while c and d don't.
        return same_node(child, field_child(up, "left"));
      case NodeKind::NamedExpression:
      case NodeKind::FunctionDefinition:
      case NodeKind::ClassDefinition:
        return same_node(child, field_child(up, "name"));
      case NodeKind::AsPatternTarget:
      case NodeKind::DeleteStatement:
      case NodeKind::GlobalStatement:
      case NodeKind::NonlocalStatement:
      case NodeKind::ImportStatement:
      case NodeKind::ImportFromStatement:
      case NodeKind::CasePattern:
      case NodeKind::Parameters:
      case NodeKind::LambdaParameters:
        // Any identifier that climbs this far counts, even the default `limit` in `def
        // f(n=limit)`.
        return true;
      case NodeKind::Block:
      case NodeKind::Module:
      case NodeKind::ExpressionStatement:
      case NodeKind::ReturnStatement:
        return false;
      default:
        break;
    }
  }
  return false;
}

std::size_t bindings_of(TSNode scope, std::string_view name, std::string_view source,
                        std::optional<TSNode> allowed) {
  std::size_t count = 0;
  walk_subtree(scope, [&](TSNode node) {
    if (kind_of(node) == NodeKind::Identifier && node_text(node, source) == name &&
        !same_node(node, allowed) && binds(node)) {
      ++count;
    }
    return Descend::Into;
  });
  return count;
}

bool has_star_import(TSNode root) {
  bool found = false;
  walk_subtree(root, [&](TSNode node) {
    if (kind_of(node) == NodeKind::WildcardImport) found = true;
    return found ? Descend::Stop : Descend::Into;
  });
  return found;
}

}  // namespace tolvar
