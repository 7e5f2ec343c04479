// TOL-008: a module-level assignment or import after the first class or
// function moves, with the comment lines directly above it, to just before
// that definition (and the comment lines directly above it). Withheld when a
// statement it would move above binds a name it reads, reads or binds a
// name it binds, or may run the module's own code in between. Statements
// after it that it blocks move along in the same fix, in their order, so a
// chain of such statements settles in one round.
#include <algorithm>
#include <string>
#include <vector>

#include "fixes/fix_site.h"
#include "fixes/generators.h"
#include "fixes/generators/module_names.h"
#include "fixes/generators/module_order_view.h"
#include "source/syntax_tree.h"

namespace tolvar {
namespace {

// Whether moving `moved` above `other` may change what either of them sees.
bool clashes(const StatementNames& moved, const StatementNames& other) {
  if (other.binds_unknown) return true;
  for (const std::string_view name : moved.mentions) {
    if (lists(other.binds, name)) return true;
  }
  for (const std::string_view name : moved.binds) {
    if (lists(other.mentions, name)) return true;
  }
  return false;
}

bool in_group(const std::vector<std::size_t>& group, std::size_t index) {
  return std::find(group.begin(), group.end(), index) != group.end();
}

// Whether a function of the module may see the move: it reads a name the
// statement binds again (a name bound only there could not have been read
// before it), or rebinds one the statement reads.
bool functions_see(const StatementNames& moved, ModuleView& view) {
  const FunctionNames& functions = view.functions();
  for (const std::string_view name : moved.binds) {
    if (lists(view.bound_early, name) && lists(functions.mentioned, name)) return true;
  }
  for (const std::string_view name : moved.mentions) {
    if (lists(functions.declared_global, name)) return true;
  }
  return false;
}

// Whether statement `index` cannot move above the statements before it that
// stay (those not in `group`).
bool blocked(std::size_t index, const std::vector<std::size_t>& group, ModuleView& view) {
  const ViewStatement& moved = view.statements[index];
  bool runs_code = false;
  bool calls = false;
  for (std::size_t i = 0; i < index; ++i) {
    if (in_group(group, i)) continue;
    const ViewStatement& other = view.statements[i];
    if (clashes(moved.names, other.names)) return true;
    runs_code = runs_code || other.runs_code;
    calls = calls || other.names.calls;
  }
  if (moved.is_import && calls) return true;  // a call may change where imports look
  return runs_code && functions_see(moved.names, view);
}

// The statement and those after it that must move with it, in their order:
// those that clash with a member, and then every movable one between the
// members, so that the moved statements keep their order.
std::vector<std::size_t> group_of(std::size_t index, ModuleView& view) {
  std::vector<std::size_t> group{index};
  for (std::size_t later = index + 1; later < view.statements.size(); ++later) {
    if (!view.statements[later].movable) continue;
    bool follows = false;
    for (const std::size_t member : group) {
      follows = follows || clashes(view.statements[later].names, view.statements[member].names);
    }
    if (follows && !blocked(later, group, view)) group.push_back(later);
  }
  const std::size_t last = group.back();
  for (std::size_t between = index + 1; between < last; ++between) {
    if (view.statements[between].movable && !in_group(group, between) &&
        !blocked(between, group, view)) {
      group.push_back(between);
    }
  }
  std::sort(group.begin(), group.end());
  return group;
}

// The view of the text, taken once: the engine asks for every finding of
// one text in turn, and a view walks the whole module.
ModuleView* view_of(const FixSite& site) {
  auto& view = site.memo.get<std::optional<ModuleView>>([&] { return module_view(site); });
  return view ? &*view : nullptr;
}

// The statement at the finding, when it may move: the statements that move
// along never stop it, so whether a fix is offered is known here.
std::optional<std::size_t> movable_at(const FixSite& site, ModuleView* view) {
  if (view == nullptr) return std::nullopt;
  const auto index = view->index_at(site.finding.node.start);
  if (!index || !view->statements[*index].movable || blocked(*index, {*index}, *view)) {
    return std::nullopt;
  }
  return index;
}

}  // namespace

bool offers_module_order_move(const FixSite& site) {
  return movable_at(site, view_of(site)).has_value();
}

std::optional<Fix> fix_module_order_move(const FixSite& site) {
  ModuleView* view = view_of(site);
  const auto index = movable_at(site, view);
  if (!index) return std::nullopt;
  const std::vector<std::size_t> group = group_of(*index, *view);
  Fix fix{Rule::ModuleOrder,
          "TOL-008: move the statement before the first definition (changes import order)",
          {}};
  fix.shares_insertions = false;
  std::string moved;
  for (const std::size_t member : group) {
    const ViewStatement& statement = view->statements[member];
    // At the file's start the first one has no lead: the gap follows the last.
    if (view->insertion > 0 || member != group.front()) moved.append(statement.lead);
    moved.append(statement.lines);
    fix.edits.push_back(statement.removal);
  }
  if (view->insertion == 0) moved.append(view->gap);
  fix.edits.push_back({view->insertion, view->insertion, std::move(moved)});
  return fix;
}

}  // namespace tolvar
