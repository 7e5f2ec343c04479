/*
 * Grows the set of model names one record at a time. A record that qualifies goes through the work
 * list, which also admits everything waiting on it, directly or through other names; any other
 * record is filed under the names it depends on. Which names end up as members therefore does not
 * hinge on arrival order, though the order of `joined` does.
 */
#include "facts/model_closure.h"

#include <algorithm>

namespace tolvar {
namespace {

bool is_member(const ModelClosure& closure, std::string_view name) {
  return closure.members.find(name) != closure.members.end();
}

// Adds `name`, then every name that waited for it, and so on: a work list
// instead of repeated passes over all records.
void join(ModelClosure& closure, std::string_view name) {
  std::vector<std::string_view> work;
  const auto admit = [&](std::string_view candidate) {
    const auto [member, inserted] = closure.members.emplace(candidate);
    // A name already admitted is not queued again, which ends the loop when classes or aliases
    // wait on each other in a cycle.
    if (!inserted) return;
    closure.joined.push_back(*member);
    // Queues the view into `members`, not `candidate`, whose string dies with the local
    // `followers` while the work list lives on.
    work.push_back(*member);
  };
  admit(name);
  while (!work.empty()) {
    const std::string_view next = work.back();
    work.pop_back();
    const auto waiting = closure.followers.find(next);
    if (waiting == closure.followers.end()) continue;
    const std::vector<std::string> followers = std::move(waiting->second);
    closure.followers.erase(waiting);
    for (const std::string& follower : followers) admit(follower);
  }
}

void wait_for(ModelClosure& closure, std::string_view name, const std::string& follower) {
  auto waiting = closure.followers.find(name);
  if (waiting == closure.followers.end()) {
    waiting = closure.followers.emplace(std::string(name), std::vector<std::string>{}).first;
  }
  waiting->second.push_back(follower);
}

}  // namespace

void add_class(ModelClosure& closure, const ClassRecord& record) {
  if (is_member(closure, record.name)) return;
  const bool joins = std::any_of(record.bases.begin(), record.bases.end(), [&](const auto& base) {
    return is_qt_model_base(base, closure.members);
  });
  if (joins) {
    join(closure, record.name);
    return;
  }
  // Any one base is enough, so the class waits under each. If C waits under A and B, A joining
  // admits C, and B joining later finds it already a member.
  for (const std::string& base : record.bases) wait_for(closure, base, record.name);
}

void add_alias(ModelClosure& closure, const ImportAlias& alias) {
  if (is_member(closure, alias.alias)) return;
  // Only a member's alias joins: an alias of a Qt model base itself does not.
  if (is_member(closure, alias.name)) {
    join(closure, alias.alias);
    return;
  }
  wait_for(closure, alias.name, alias.alias);
}

void add_records(ModelClosure& closure, const ProjectRecords& records) {
  for (const ClassRecord& record : records.classes) add_class(closure, record);
  for (const ImportAlias& alias : records.aliases) add_alias(closure, alias);
}

}  // namespace tolvar
