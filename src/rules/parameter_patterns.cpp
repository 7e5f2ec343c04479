// How the engine gets the patterns' results without running them over the
// whole body once per parameter:
//
// Candidates. Any match of the method-call, use, argument or local pattern
// holds the whole name at some position q of the body. Take a maximal \w run
// K of the name (maximal within the name): in the body, K is then a whole
// word at q plus its offset. Inside the name K is bordered by non-word
// characters or by the name's ends, and every pattern borders the name with
// something that is not a word character: \b before a name that starts with
// one, \b after a name that ends with one (use), "." after the name (method
// call, argument, local) and "=" or \s before it (local). So a name can only
// match where the body holds it on a whole-word occurrence of its rarest run;
// one pass of \w+ over the body finds those words for every name at once. A
// name without word characters is looked up by substring search instead. At
// each candidate the rest of the pattern is tested with small anchored
// expressions (\b, the method tail), so each verdict is still the engine's.
//
// Counting. The engine counts non-overlapping matches: the leftmost match,
// then the next one from its end. Matches start only at candidates, so
// walking the candidates in order and skipping those inside the last match
// gives the same count.
//
// Argument pattern. Its prefix \b([A-Za-z_]\w*)\s*\( is deterministic at a
// start s: \w, \s and "(" are disjoint, so neither a shorter identifier nor a
// shorter space run can be followed by what must come next. Group 1 is the
// whole word at s, the prefix ends right after its "(" at a(s), prefixes
// never overlap (so one scan lists them all) and a(s) grows with s. Start s
// then matches iff some occurrence q of \bNAME\. has a(s) <= q and no line
// feed in [a(s), q), that is a(s) in [start of q's line, q]. The leftmost
// match is the first call whose a(s) lies in that window, for the first q
// that has one: a later q on the same line only widens the window to the
// right, and a q on a later line only admits calls after every earlier q.
//
// Local pattern. Its prefix \b([A-Za-z_]\w*)\s*=(\s*) is deterministic and
// never overlaps itself in the same way. The name may start anywhere in the
// space run after "=" (the second \s* gives spaces back when a name starts
// with a \s character that trimming keeps, such as U+180E). The leftmost
// match is the earliest prefix whose space run holds a candidate q that the
// method tail follows.
//
// Local-argument pattern. LOCAL starts with [A-Za-z_], so the \s* after "("
// takes the whole space run and LOCAL\b must be the whole word after it.
// Every call's first argument word is captured once; the leftmost match is
// the first call whose first argument word is LOCAL.
#include "rules/parameter_patterns.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "source/text.h"

namespace tolvar {
namespace {

struct PatternFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Pattern = std::unique_ptr<pcre2_code, PatternFree>;

struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;

// Compiles a fixed pattern, with JIT where the library has it.
Pattern compile(std::string_view text, std::uint32_t options = 0) {
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  Pattern pattern(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                PCRE2_UTF | PCRE2_UCP | options, &error, &error_offset,
                                nullptr));
  if (pattern) pcre2_jit_compile(pattern.get(), PCRE2_JIT_COMPLETE);
  return pattern;
}

// The fixed expressions the engine runs; none depends on a name, so they are
// compiled once per process.
struct Patterns {
  Pattern word = compile(R"(\w+)");
  Pattern boundary = compile(R"(\b)", PCRE2_ANCHORED);
  Pattern method_tail = compile(R"(\.[A-Za-z_]\w*\s*\()", PCRE2_ANCHORED);
  // Group 1: the callee; group 2: the word that opens the argument list.
  Pattern call = compile(R"(\b([A-Za-z_]\w*)\s*\((?=\s*(\w*)))");
  // Group 1: the assigned name; group 2: the spaces after "=".
  Pattern assignment = compile(R"(\b([A-Za-z_]\w*)\s*=(\s*))");

  bool usable() const { return word && boundary && method_tail && call && assignment; }
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

// Failed stands for any engine error (match, depth or heap limit).
enum class Outcome { Hit, Miss, Failed };

// One subject text and the match data of its latest match. Subjects are
// checked for valid UTF-8 once, up front: PCRE2's own check would reread the
// subject from the offset to its end on every call.
struct Subject {
  std::string_view text;
  MatchData data{pcre2_match_data_create(3, nullptr)};

  Outcome match(const pcre2_code* pattern, std::size_t offset) {
    if (!data) return Outcome::Failed;
    const int rc = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(text.data()),
                               text.size(), offset, PCRE2_NO_UTF_CHECK, data.get(), nullptr);
    if (rc > 0) return Outcome::Hit;
    return rc == PCRE2_ERROR_NOMATCH ? Outcome::Miss : Outcome::Failed;
  }
  std::size_t start(int group) const {
    return pcre2_get_ovector_pointer(data.get())[2 * group];
  }
  std::size_t end(int group) const {
    return pcre2_get_ovector_pointer(data.get())[2 * group + 1];
  }
  std::string_view group_text(int group) const {
    return text.substr(start(group), end(group) - start(group));
  }
};

// Calls visit() after each non-overlapping match of a pattern that never
// matches the empty text, left to right. False when the engine fails.
template <typename Visit>
bool for_each_match(Subject& subject, const pcre2_code* pattern, Visit&& visit) {
  for (std::size_t offset = 0;;) {
    const Outcome outcome = subject.match(pattern, offset);
    if (outcome != Outcome::Hit) return outcome == Outcome::Miss;
    visit();
    offset = subject.end(0);
  }
}

// A maximal \w run of a name and its byte offset in the name.
struct Run {
  std::string_view text;
  std::size_t offset;
};

std::optional<std::vector<Run>> word_runs(Subject& name) {
  std::vector<Run> runs;
  const bool ok = for_each_match(name, patterns().word.get(), [&] {
    runs.push_back({name.group_text(0), name.start(0)});
  });
  if (!ok) return std::nullopt;
  return runs;
}

// Start offsets of the whole-word occurrences of the words asked for.
using WordStarts = std::unordered_map<std::string_view, std::vector<std::size_t>>;

bool index_words(Subject& body, WordStarts& starts) {
  return for_each_match(body, patterns().word.get(), [&] {
    const auto found = starts.find(body.group_text(0));
    if (found != starts.end()) found->second.push_back(body.start(0));
  });
}

// The calls and assignments of a body, for the callee patterns.
struct Call {
  std::size_t start;
  std::size_t arguments;  // just after the "("
  std::string_view callee;
};

struct Assignment {
  std::size_t start;
  std::size_t spaces_begin;  // just after the "="
  std::size_t spaces_end;
  std::string_view target;
};

struct CallSites {
  std::vector<Call> calls;
  std::vector<Assignment> assignments;
  std::vector<std::size_t> line_feeds;
  // The callee of the first call whose argument list opens with the word.
  std::unordered_map<std::string_view, std::string_view> callee_by_first_argument;
};

std::optional<CallSites> collect_call_sites(Subject& body) {
  CallSites sites;
  const bool calls_ok = for_each_match(body, patterns().call.get(), [&] {
    sites.calls.push_back({body.start(0), body.end(0), body.group_text(1)});
    const std::string_view argument = body.group_text(2);
    if (!argument.empty()) sites.callee_by_first_argument.try_emplace(argument, body.group_text(1));
  });
  const bool assignments_ok = calls_ok && for_each_match(body, patterns().assignment.get(), [&] {
    sites.assignments.push_back({body.start(0), body.start(2), body.end(2), body.group_text(1)});
  });
  if (!assignments_ok) return std::nullopt;
  for (std::size_t i = 0; i < body.text.size(); ++i) {
    if (body.text[i] == '\n') sites.line_feeds.push_back(i);
  }
  return sites;
}

// Everything known about one body; the call sites are gathered only once a
// name is flagged, since only callees need them.
struct BodyAnalysis {
  Subject body;
  WordStarts word_starts;
  std::optional<CallSites> call_sites;
  bool call_sites_failed = false;

  const CallSites* sites() {
    if (!call_sites && !call_sites_failed) {
      call_sites = collect_call_sites(body);
      call_sites_failed = !call_sites;
    }
    return call_sites ? &*call_sites : nullptr;
  }
};

// Ascending positions where the body holds `name`, a superset of every
// position where one of the patterns can put it (see the top of this file).
std::vector<std::size_t> candidates_of(const BodyAnalysis& analysis, std::string_view name,
                                       const std::vector<Run>& runs) {
  const std::string_view body = analysis.body.text;
  std::vector<std::size_t> found;
  if (runs.empty()) {
    for (auto q = body.find(name); q != std::string_view::npos; q = body.find(name, q + 1)) {
      found.push_back(q);
    }
    return found;
  }
  const auto starts_of = [&](const Run& run) -> const std::vector<std::size_t>& {
    return analysis.word_starts.at(run.text);
  };
  const Run& key = *std::min_element(runs.begin(), runs.end(), [&](const Run& a, const Run& b) {
    return starts_of(a).size() < starts_of(b).size();
  });
  for (const std::size_t word_start : starts_of(key)) {
    if (word_start < key.offset) continue;
    const std::size_t q = word_start - key.offset;
    if (body.compare(q, name.size(), name) == 0) found.push_back(q);
  }
  return found;
}

struct Probe {
  Outcome outcome;
  std::size_t end;  // of the match, on a hit
};

Outcome boundary_at(Subject& body, std::size_t position) {
  return body.match(patterns().boundary.get(), position);
}

// \bNAME\b at q.
Probe use_at(Subject& body, std::size_t q, std::size_t length) {
  Outcome outcome = boundary_at(body, q);
  if (outcome == Outcome::Hit) outcome = boundary_at(body, q + length);
  return {outcome, q + length};
}

// \bNAME\.[A-Za-z_]\w*\s*\( at q.
Probe method_call_at(Subject& body, std::size_t q, std::size_t length) {
  Outcome outcome = boundary_at(body, q);
  if (outcome == Outcome::Hit) outcome = body.match(patterns().method_tail.get(), q + length);
  return {outcome, outcome == Outcome::Hit ? body.end(0) : 0};
}

// The count of non-overlapping matches, up to two; nothing on engine failure.
template <typename ProbeAt>
std::optional<int> count_up_to_two(const std::vector<std::size_t>& candidates, ProbeAt probe_at) {
  int count = 0;
  std::size_t resume = 0;
  for (const std::size_t q : candidates) {
    if (q < resume) continue;
    const Probe probe = probe_at(q);
    if (probe.outcome == Outcome::Failed) return std::nullopt;
    if (probe.outcome == Outcome::Miss) continue;
    resume = probe.end;
    if (++count == 2) break;
  }
  return count;
}

struct Found {
  Outcome outcome;
  std::string_view text;
};

std::size_t line_start(const std::vector<std::size_t>& line_feeds, std::size_t position) {
  const auto next = std::lower_bound(line_feeds.begin(), line_feeds.end(), position);
  return next == line_feeds.begin() ? 0 : *std::prev(next) + 1;
}

// Group 1 of the argument pattern's leftmost match.
Found argument_callee(BodyAnalysis& analysis, const CallSites& sites,
                      const std::vector<std::size_t>& candidates, std::size_t length) {
  const std::string_view body = analysis.body.text;
  for (const std::size_t q : candidates) {
    if (q + length >= body.size() || body[q + length] != '.') continue;
    const Outcome boundary = boundary_at(analysis.body, q);
    if (boundary != Outcome::Hit) {
      if (boundary == Outcome::Failed) return {Outcome::Failed, {}};
      continue;
    }
    const std::size_t window = line_start(sites.line_feeds, q);
    const auto call = std::lower_bound(
        sites.calls.begin(), sites.calls.end(), window,
        [](const Call& c, std::size_t position) { return c.arguments < position; });
    if (call != sites.calls.end() && call->arguments <= q) return {Outcome::Hit, call->callee};
  }
  return {Outcome::Miss, {}};
}

// Group 1 of the local pattern's leftmost match, then group 1 of the
// local-argument pattern's leftmost match for that local name. Assignment
// windows are disjoint and ordered, so the first candidate that fits one
// gives the leftmost assignment.
Found local_callee(BodyAnalysis& analysis, const CallSites& sites,
                   const std::vector<std::size_t>& candidates, std::size_t length) {
  for (const std::size_t q : candidates) {
    const auto assignment = std::lower_bound(
        sites.assignments.begin(), sites.assignments.end(), q,
        [](const Assignment& a, std::size_t position) { return a.spaces_end < position; });
    if (assignment == sites.assignments.end() || assignment->spaces_begin > q) continue;
    const Outcome tail = analysis.body.match(patterns().method_tail.get(), q + length);
    if (tail == Outcome::Failed) return {Outcome::Failed, {}};
    if (tail == Outcome::Miss) continue;
    const auto callee = sites.callee_by_first_argument.find(assignment->target);
    if (callee == sites.callee_by_first_argument.end()) return {Outcome::Miss, {}};
    return {Outcome::Hit, callee->second};
  }
  return {Outcome::Miss, {}};
}

std::optional<FlaggedParameter> examine(BodyAnalysis& analysis, std::string_view name,
                                        const std::vector<Run>& runs) {
  const std::vector<std::size_t> candidates = candidates_of(analysis, name, runs);
  Subject& body = analysis.body;
  const std::size_t length = name.size();
  const auto method_calls = count_up_to_two(
      candidates, [&](std::size_t q) { return method_call_at(body, q, length); });
  if (method_calls != 1) return std::nullopt;
  const auto uses =
      count_up_to_two(candidates, [&](std::size_t q) { return use_at(body, q, length); });
  if (uses != 1) return std::nullopt;
  const CallSites* sites = analysis.sites();
  if (!sites) return std::nullopt;
  Found callee = argument_callee(analysis, *sites, candidates, length);
  if (callee.outcome == Outcome::Miss) callee = local_callee(analysis, *sites, candidates, length);
  if (callee.outcome == Outcome::Failed) return std::nullopt;
  if (callee.outcome == Outcome::Miss) return FlaggedParameter{name, std::nullopt};
  return FlaggedParameter{name, callee.text};
}

}  // namespace

std::vector<FlaggedParameter> find_lofted_parameters(std::string_view body,
                                                     std::span<const std::string_view> names) {
  if (names.empty() || body.empty() || !patterns().usable() || !is_valid_utf8(body)) return {};
  BodyAnalysis analysis{Subject{body}, {}, {}, false};
  // The word runs of each distinct name (nothing for a name that cannot be
  // examined), then one pass over the body for all of them.
  std::unordered_map<std::string_view, std::optional<std::vector<Run>>> runs_of;
  Subject name_subject{};
  for (const std::string_view name : names) {
    auto [entry, fresh] = runs_of.try_emplace(name);
    if (!fresh || name.empty() || !is_valid_utf8(name)) continue;
    name_subject.text = name;
    entry->second = word_runs(name_subject);
    if (!entry->second) continue;
    for (const Run& run : *entry->second) analysis.word_starts.try_emplace(run.text);
  }
  if (!analysis.word_starts.empty() && !index_words(analysis.body, analysis.word_starts)) {
    return {};
  }
  std::unordered_map<std::string_view, std::optional<FlaggedParameter>> verdicts;
  std::vector<FlaggedParameter> flagged;
  for (const std::string_view name : names) {
    auto [verdict, fresh] = verdicts.try_emplace(name);
    const auto& runs = runs_of.at(name);
    if (fresh && runs) verdict->second = examine(analysis, name, *runs);
    if (verdict->second) flagged.push_back(*verdict->second);
  }
  return flagged;
}

}  // namespace tolvar
