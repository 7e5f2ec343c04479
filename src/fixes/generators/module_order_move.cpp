// TOL-008: a module-level assignment or import after the first class or
// function moves, with the comment lines directly above it, to just before
// that definition and the comments above it. Withheld when a statement it
// would move above binds a name it reads, reads or binds a name it binds,
// or runs code that could reach a name it reads or binds; when the module
// reaches its namespace by name (globals(), sys.modules, ...); and when it
// would leave behind part of its paragraph or a statement on the lines
// below that uses what it binds. Statements after it that it blocks move
// along in the same fix, in their order, so a chain of such statements
// settles in one round.
#include <algorithm>
#include <optional>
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

bool touched_by_functions(std::string_view name, const FunctionNames& functions) {
  return lists(functions.mentioned, name) || lists(functions.declared_global, name);
}

// Whether the code `other` runs could see the move: a function of the
// module may read or change a name the moved statement binds or reads; code
// that no name tells (a method, an import) may reach any name it reads; and
// an object that a name bound at module level shares may change in place,
// unless the name only ever holds an immutable literal.
bool code_sees(const ViewStatement& other, const StatementNames& moved, const ModuleReach& reach) {
  if (!other.names.calls && !other.runs_code) return false;
  for (const std::string_view name : moved.binds) {
    if (touched_by_functions(name, reach.functions)) return true;
  }
  if (moved.reads.empty()) return false;
  const bool unknown =
      other.names.calls_unknown ||
      std::any_of(other.names.callees.begin(), other.names.callees.end(),
                  [&](std::string_view callee) { return !lists(reach.known_callees, callee); });
  if (unknown) return true;
  return std::any_of(moved.reads.begin(), moved.reads.end(), [&](std::string_view name) {
    return touched_by_functions(name, reach.functions) ||
           (lists(reach.bound, name) && !lists(reach.constants, name));
  });
}

// Whether statement `index` cannot move above the statements before it that
// stay (those not in `group`).
bool blocked(std::size_t index, const std::vector<std::size_t>& group, const ModuleView& view) {
  const ViewStatement& moved = view.statements[index];
  bool calls = false;
  for (std::size_t i = 0; i < index; ++i) {
    if (in_group(group, i)) continue;
    const ViewStatement& other = view.statements[i];
    if (clashes(moved.names, other.names) || code_sees(other, moved.names, view.reach)) {
      return true;
    }
    calls = calls || other.names.calls;
  }
  return moved.is_import && calls;  // a call may change where imports look
}

// Whether the statement and the one before it are lines of one paragraph
// of simple statements (no blank line between), which a move keeps whole.
bool joins_paragraph(std::size_t index, const ModuleView& view) {
  const ViewStatement& statement = view.statements[index];
  return statement.joins_previous && statement.simple && view.statements[index - 1].simple;
}

// Whether the statement clashes with one of the members, code one of them
// runs could see it, or it continues the paragraph of the last one.
bool follows(std::size_t later, const std::vector<std::size_t>& members, const ModuleView& view) {
  if (members.back() == later - 1 && joins_paragraph(later, view)) return true;
  const StatementNames& names = view.statements[later].names;
  return std::any_of(members.begin(), members.end(), [&](std::size_t member) {
    const ViewStatement& statement = view.statements[member];
    return clashes(names, statement.names) || code_sees(statement, names, view.reach);
  });
}

// The last statement that may have to move with it: the last movable one
// that clashes with it or with such a statement before it.
std::size_t last_follower(std::size_t index, const ModuleView& view) {
  std::vector<std::size_t> followers{index};
  for (std::size_t later = index + 1; later < view.statements.size(); ++later) {
    if (view.statements[later].movable && follows(later, followers, view)) {
      followers.push_back(later);
    }
  }
  return followers.back();
}

// The statement and those after it that must move with it, in their order:
// those that clash with it or with one of them, and every movable one
// between them, so that the moved statements keep their order. Each is
// asked whether it may move as the ones before it move along.
std::vector<std::size_t> group_of(std::size_t index, const ModuleView& view) {
  std::vector<std::size_t> group{index};
  std::vector<std::size_t> followers{index};
  const std::size_t last = last_follower(index, view);
  for (std::size_t later = index + 1; later <= last; ++later) {
    if (!view.statements[later].movable || blocked(later, group, view)) continue;
    group.push_back(later);
    if (follows(later, followers, view)) followers.push_back(later);
  }
  // Those past the last that must move stay.
  std::erase_if(group, [&](std::size_t member) { return member > followers.back(); });
  return group;
}

// The view of the text, taken once: the engine asks for every finding of
// one text in turn, and a view walks the whole module.
ModuleView* view_of(const FixSite& site) {
  auto& view = site.memo.get<std::optional<ModuleView>>([&] { return module_view(site); });
  return view ? &*view : nullptr;
}

bool uses(const StatementNames& user, const StatementNames& member) {
  return std::any_of(member.binds.begin(), member.binds.end(),
                     [&](std::string_view name) { return lists(user.mentions, name); });
}

// Whether a member would leave behind a statement that belongs with it: one
// of its paragraph, or one that uses what it binds (`m = {}` then
// `m.update(...)`) right after it or on the lines that follow.
bool splits(std::size_t member, const std::vector<std::size_t>& group, const ModuleView& view) {
  const std::size_t count = view.statements.size();
  if (joins_paragraph(member, view) && !in_group(group, member - 1)) return true;
  for (std::size_t next = member + 1; next < count; ++next) {
    if (next > member + 1 && !view.statements[next].joins_previous) break;
    if (in_group(group, next)) continue;
    if (next == member + 1 && joins_paragraph(next, view)) return true;
    if (uses(view.statements[next].names, view.statements[member].names)) return true;
    if (!view.statements[member + 1].joins_previous) break;
  }
  return false;
}

bool parts_a_pair(const std::vector<std::size_t>& group, const ModuleView& view) {
  return std::any_of(group.begin(), group.end(),
                     [&](std::size_t member) { return splits(member, group, view); });
}

// The statements that move for the finding, in their order, when it may
// move: whether a fix is offered is known here.
std::optional<std::vector<std::size_t>> moved_at(const FixSite& site, ModuleView* view) {
  if (view == nullptr || view->reach.namespace_open) return std::nullopt;
  const auto index = view->index_at(site.finding.node.start);
  if (!index || !view->statements[*index].movable || blocked(*index, {*index}, *view)) {
    return std::nullopt;
  }
  std::vector<std::size_t> group = group_of(*index, *view);
  if (parts_a_pair(group, *view)) return std::nullopt;
  return group;
}

// The edits that take the members from their old places: members with only
// blank lines between leave as one block, and a block takes the blank lines
// above it along when blank lines (or the file's end) follow it, else it
// leaves them: one gap stays, never two merged, never none.
void add_removals(const std::vector<std::size_t>& group, const ModuleView& view,
                  std::vector<Edit>& edits) {
  for (std::size_t first = 0; first < group.size();) {
    std::size_t last = first;
    while (last + 1 < group.size() &&
           view.statements[group[last + 1]].above == view.statements[group[last]].removal.end) {
      ++last;
    }
    const ViewStatement& top = view.statements[group[first]];
    const ViewStatement& bottom = view.statements[group[last]];
    edits.push_back({bottom.gap_below ? top.above : top.removal.start, bottom.removal.end, {}});
    first = last + 1;
  }
}

}  // namespace

bool offers_module_order_move(const FixSite& site) {
  return moved_at(site, view_of(site)).has_value();
}

std::optional<Fix> fix_module_order_move(const FixSite& site) {
  ModuleView* view = view_of(site);
  const auto moved_group = moved_at(site, view);
  if (!moved_group) return std::nullopt;
  const std::vector<std::size_t>& group = *moved_group;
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
  }
  add_removals(group, *view, fix.edits);
  if (view->insertion == 0) moved.append(view->gap);
  fix.edits.push_back({view->insertion, view->insertion, std::move(moved)});
  return fix;
}

}  // namespace tolvar
