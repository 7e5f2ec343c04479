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
// match where the body holds it on a whole-word occurrence of its rarest run.
// Those words are found for all names at once, by one pass of \w+ over the
// body or, for a few words, by substring search with a \b test at both ends.
// A name without word characters is looked up by substring search. At each
// candidate the rest of the pattern is tested with small anchored expressions
// (\b, the method tail), so each verdict is still the engine's.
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
// never overlap and a(s) grows with s. Start s matches iff some occurrence q
// of \bNAME\. has a(s) <= q with no line feed in [a(s), q): its "(" stands on
// q's line, before q. So for each q in order, the first prefix whose "("
// stands on q's line decides: if its "(" is before q it is the leftmost
// match; a later q on the same line can only use the same prefix, and a q on
// a later line only prefixes after it. That first prefix is searched once per
// line, in the body cut at the line's end (a prefix ending before the cut
// matches the same there), from the start of the word that may precede the
// white space before the line (a prefix whose \s* crosses the line feed).
//
// Local pattern. Its prefix \b([A-Za-z_]\w*)\s*=(\s*) is deterministic in the
// same way, and the name may start anywhere in the space run after "=" (the
// second \s* gives spaces back when a name starts with a \s character that
// trimming keeps, such as U+180E). Walking back from a candidate q over white
// space, "=", white space and a word finds the only prefix that can hold q;
// PCRE2 then checks it anchored there. Prefixes never overlap, so the first
// candidate that fits gives the leftmost match.
//
// Local-argument pattern. LOCAL starts with [A-Za-z_], so the \s* after "("
// takes the whole space run and LOCAL\b must be the whole word after it.
// Every call's first argument word is captured in one scan; the leftmost
// match is the first call whose first argument word is LOCAL.
#include "rules/parameter_patterns.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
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

// The pattern with \w as Unicode's word character and \b as the boundary
// between it and anything else, written as lookarounds.
std::string with_unicode_words(std::string_view pattern) {
  const std::string word(UNICODE_WORD_CHARACTER);
  const std::string boundary =
      "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::string_view escape = pattern.substr(i, 2);
    if (escape == R"(\w)" || escape == R"(\b)") {
      text += escape == R"(\w)" ? word : boundary;
      ++i;
    } else {
      text += pattern[i];
      if (pattern[i] == '\\' && i + 1 < pattern.size()) text += pattern[++i];
    }
  }
  return text;
}

// Compiles a fixed pattern, with JIT where the library has it. The engine
// only ever tries these patterns at the offset it is given (the prefilters
// below choose those offsets), so its own start-of-match optimisations are
// off: for a pattern that needs a later "(" or "=", they search ahead for it,
// up to thousands of bytes, on every try.
Pattern compile(std::string_view written) {
  const std::string text = with_unicode_words(written);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  Pattern pattern(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                PCRE2_UTF | PCRE2_UCP | PCRE2_ANCHORED | PCRE2_NO_START_OPTIMIZE,
                                &error, &error_offset, nullptr));
  if (pattern) pcre2_jit_compile(pattern.get(), PCRE2_JIT_COMPLETE);
  return pattern;
}

// The fixed expressions the engine runs, each anchored where it is tried;
// none depends on a name, so they are compiled once per process.
struct Patterns {
  Pattern word = compile(R"(\w+)");
  Pattern word_char = compile(R"(\w)");
  Pattern space_char = compile(R"(\s)");
  Pattern boundary = compile(R"(\b)");
  Pattern method_tail = compile(R"(\.[A-Za-z_]\w*\s*\()");
  // Group 1: the callee.
  Pattern call = compile(R"(\b([A-Za-z_]\w*)\s*\()");
  // Group 1: the callee; group 2: the word that opens the argument list.
  Pattern call_with_argument = compile(R"(\b([A-Za-z_]\w*)\s*\((?=\s*(\w*)))");
  // Group 1: the assigned name; group 2: the spaces after "=".
  Pattern assignment = compile(R"(\b([A-Za-z_]\w*)\s*=(\s*))");

  bool usable() const {
    return word && word_char && space_char && boundary && method_tail && call &&
           call_with_argument && assignment;
  }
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
    const int rc = pcre2_match(pattern, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                               offset, PCRE2_NO_UTF_CHECK, data.get(), nullptr);
    if (rc > 0) return Outcome::Hit;
    return rc == PCRE2_ERROR_NOMATCH ? Outcome::Miss : Outcome::Failed;
  }
  std::size_t start(std::size_t group) const {
    return pcre2_get_ovector_pointer(data.get())[2 * group];
  }
  std::size_t end(std::size_t group) const {
    return pcre2_get_ovector_pointer(data.get())[2 * group + 1];
  }
  std::string_view group_text(std::size_t group) const {
    return text.substr(start(group), end(group) - start(group));
  }
};

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

bool is_ascii_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Prefilters: where a match can start, judged from the bytes alone. Each
// keeps every position that the bytes cannot rule out, so the engine, tried
// there, still decides every match; it is spared the rest, where its
// Unicode lookarounds would cost a table look-up per byte.
//
// A name (\b[A-Za-z_]) starts at an ASCII letter or "_" that no ASCII word
// character precedes; after a non-ASCII character only \b can tell.
bool can_start_name(std::string_view text, std::size_t at) {
  const char c = text[at];
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return letter && (at == 0 || !is_ascii_word_char(text[at - 1]));
}

// A word (\w+) starts at an ASCII word character or on the first byte of a
// non-ASCII character.
bool can_start_word(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) >= 0xC0 || is_ascii_word_char(text[at]);
}

// A pattern and the positions where it may be tried.
struct Scan {
  const pcre2_code* pattern;
  bool (*can_start)(std::string_view text, std::size_t at);
};

// The leftmost match from `offset` on. Searching alone, the engine tries the
// positions in turn and stops at the first that matches; those skipped here
// cannot match, so this is the same match.
Outcome search(Subject& subject, const Scan& scan, std::size_t offset) {
  for (std::size_t at = offset; at < subject.text.size(); ++at) {
    if (!scan.can_start(subject.text, at)) continue;
    const Outcome outcome = subject.match(scan.pattern, at);
    if (outcome != Outcome::Miss) return outcome;
  }
  return Outcome::Miss;
}

// Calls visit() after each non-overlapping match of a pattern that never
// matches the empty text, left to right. False when the engine fails.
template <typename Visit>
bool for_each_match(Subject& subject, const Scan& scan, Visit&& visit) {
  for (std::size_t offset = 0;;) {
    const Outcome outcome = search(subject, scan, offset);
    if (outcome != Outcome::Hit) return outcome == Outcome::Miss;
    visit();
    offset = subject.end(0);
  }
}

Scan words() { return {patterns().word.get(), can_start_word}; }

// \b at `position`. The only ASCII word characters are [A-Za-z0-9_], so
// between ASCII characters (or a text end) a byte test decides; next to any
// other character PCRE2's Unicode tables do.
Outcome boundary_at(Subject& subject, std::size_t position) {
  const std::string_view text = subject.text;
  const bool at_start = position == 0;
  const bool at_end = position == text.size();
  if ((at_start || is_ascii(text[position - 1])) && (at_end || is_ascii(text[position]))) {
    const bool word_before = !at_start && is_ascii_word_char(text[position - 1]);
    const bool word_after = !at_end && is_ascii_word_char(text[position]);
    return word_before != word_after ? Outcome::Hit : Outcome::Miss;
  }
  return subject.match(patterns().boundary.get(), position);
}

// The start of the run of characters of one class (a one-character anchored
// pattern, \s or \w) that ends at `end`. Such a pattern cannot reach any
// engine limit, so anything but a hit ends the run.
std::size_t run_start_before(Subject& subject, const pcre2_code* one_char, std::size_t end) {
  std::size_t start = end;
  while (start > 0) {
    std::size_t previous = start - 1;
    while (previous > 0 && (static_cast<unsigned char>(subject.text[previous]) & 0xC0) == 0x80) {
      --previous;
    }
    if (subject.match(one_char, previous) != Outcome::Hit) break;
    start = previous;
  }
  return start;
}

// A maximal \w run of a name and its byte offset in the name.
struct Run {
  std::string_view text;
  std::size_t offset;
};

std::optional<std::vector<Run>> word_runs(Subject& name) {
  std::vector<Run> runs;
  const bool ok = for_each_match(name, words(), [&] {
    runs.push_back({name.group_text(0), name.start(0)});
  });
  if (!ok) return std::nullopt;
  return runs;
}

// Start offsets of the whole-word occurrences of the words asked for.
using WordStarts = std::unordered_map<std::string_view, std::vector<std::size_t>>;

// Up to this many words are searched one by one rather than by one pass of
// \w+ over every word of the body.
constexpr std::size_t MAX_WORDS_SEARCHED_ALONE = 8;

bool index_words_in_one_pass(Subject& body, WordStarts& starts) {
  return for_each_match(body, words(), [&] {
    const auto found = starts.find(body.group_text(0));
    if (found != starts.end()) found->second.push_back(body.start(0));
  });
}

// A word of word characters is whole where \b holds at both of its ends.
bool index_words_alone(Subject& body, WordStarts& starts) {
  for (auto& [word, positions] : starts) {
    for (auto at = body.text.find(word); at != std::string_view::npos;
         at = body.text.find(word, at + 1)) {
      Outcome outcome = boundary_at(body, at);
      if (outcome == Outcome::Hit) outcome = boundary_at(body, at + word.size());
      if (outcome == Outcome::Failed) return false;
      if (outcome == Outcome::Hit) positions.push_back(at);
    }
  }
  return true;
}

bool index_words(Subject& body, WordStarts& starts) {
  if (starts.empty()) return true;
  return starts.size() <= MAX_WORDS_SEARCHED_ALONE ? index_words_alone(body, starts)
                                                   : index_words_in_one_pass(body, starts);
}

struct Found {
  Outcome outcome;
  std::string_view text;
  std::size_t end = 0;  // of the match, on a hit
};

// Everything gathered about one body, each part on first use.
struct BodyAnalysis {
  Subject body;
  // The body cut at a line's end, for searches that must stay on a line.
  Subject cut_body;
  WordStarts word_starts;
  std::optional<std::vector<std::size_t>> line_feeds;
  // By line start: the first call prefix whose "(" stands on that line.
  std::unordered_map<std::size_t, Found> first_call_on_line;
  // The callee of the first call whose argument list opens with the word.
  std::optional<std::unordered_map<std::string_view, std::string_view>> callee_by_first_argument;
};

const std::vector<std::size_t>& line_feeds_of(BodyAnalysis& analysis) {
  if (!analysis.line_feeds) {
    analysis.line_feeds.emplace();
    const std::string_view text = analysis.body.text;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') analysis.line_feeds->push_back(i);
    }
  }
  return *analysis.line_feeds;
}

Found search_first_call_on_line(BodyAnalysis& analysis, std::size_t line, std::size_t line_end) {
  Subject& body = analysis.body;
  // A prefix may start at the word before the white space that ends here.
  const std::size_t from = run_start_before(
      body, patterns().word_char.get(), run_start_before(body, patterns().space_char.get(), line));
  Subject& cut = analysis.cut_body;
  cut.text = body.text.substr(0, line_end);
  const Outcome outcome = search(cut, {patterns().call.get(), can_start_name}, from);
  if (outcome != Outcome::Hit) return {outcome, {}};
  return {Outcome::Hit, cut.group_text(1), cut.end(0)};
}

// The first call prefix whose "(" stands on the line that holds `position`.
Found first_call_on_line(BodyAnalysis& analysis, std::size_t position) {
  const std::vector<std::size_t>& feeds = line_feeds_of(analysis);
  const auto next_feed = std::lower_bound(feeds.begin(), feeds.end(), position);
  const std::size_t line = next_feed == feeds.begin() ? 0 : *std::prev(next_feed) + 1;
  const std::size_t line_end = next_feed == feeds.end() ? analysis.body.text.size() : *next_feed;
  const auto cached = analysis.first_call_on_line.find(line);
  if (cached != analysis.first_call_on_line.end()) return cached->second;
  const Found found = search_first_call_on_line(analysis, line, line_end);
  analysis.first_call_on_line.emplace(line, found);
  return found;
}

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

// The method tail \.[A-Za-z_]\w*\s*\( at `at`: only a "." can open it.
Outcome method_tail_at(Subject& body, std::size_t at) {
  if (at >= body.text.size() || body.text[at] != '.') return Outcome::Miss;
  return body.match(patterns().method_tail.get(), at);
}

// \bNAME\b at q.
Found use_at(Subject& body, std::size_t q, std::size_t length) {
  Outcome outcome = boundary_at(body, q);
  if (outcome == Outcome::Hit) outcome = boundary_at(body, q + length);
  return {outcome, {}, q + length};
}

// \bNAME\.[A-Za-z_]\w*\s*\( at q.
Found method_call_at(Subject& body, std::size_t q, std::size_t length) {
  Outcome outcome = boundary_at(body, q);
  if (outcome == Outcome::Hit) outcome = method_tail_at(body, q + length);
  return {outcome, {}, outcome == Outcome::Hit ? body.end(0) : 0};
}

// The count of non-overlapping matches, up to two; nothing on engine failure.
template <typename MatchAt>
std::optional<int> count_up_to_two(const std::vector<std::size_t>& candidates, MatchAt match_at) {
  int count = 0;
  std::size_t resume = 0;
  for (const std::size_t q : candidates) {
    if (q < resume) continue;
    const Found match = match_at(q);
    if (match.outcome == Outcome::Failed) return std::nullopt;
    if (match.outcome == Outcome::Miss) continue;
    resume = match.end;
    if (++count == 2) break;
  }
  return count;
}

// Group 1 of the argument pattern's leftmost match.
Found argument_callee(BodyAnalysis& analysis, const std::vector<std::size_t>& candidates,
                      std::size_t length) {
  const std::string_view body = analysis.body.text;
  for (const std::size_t q : candidates) {
    if (q + length >= body.size() || body[q + length] != '.') continue;
    const Outcome boundary = boundary_at(analysis.body, q);
    if (boundary == Outcome::Failed) return {Outcome::Failed, {}};
    if (boundary == Outcome::Miss) continue;
    const Found call = first_call_on_line(analysis, q);
    if (call.outcome == Outcome::Failed) return call;
    if (call.outcome == Outcome::Hit && call.end <= q) return call;
  }
  return {Outcome::Miss, {}};
}

// Group 1 of the local pattern's match whose space run after "=" holds q.
// The walk back stops exactly where the prefix's runs begin, so an anchored
// match at the word it reaches is that prefix, its spaces running to q.
Found assignment_target_at(Subject& body, std::size_t q) {
  const std::size_t spaces = run_start_before(body, patterns().space_char.get(), q);
  if (spaces == 0 || body.text[spaces - 1] != '=') return {Outcome::Miss, {}};
  const std::size_t target =
      run_start_before(body, patterns().word_char.get(),
                       run_start_before(body, patterns().space_char.get(), spaces - 1));
  const Outcome outcome = body.match(patterns().assignment.get(), target);
  if (outcome != Outcome::Hit) return {outcome, {}};
  return {Outcome::Hit, body.group_text(1)};
}

// Group 1 of the local-argument pattern's leftmost match for `local`.
Found local_argument_callee(BodyAnalysis& analysis, std::string_view local) {
  if (!analysis.callee_by_first_argument) {
    std::unordered_map<std::string_view, std::string_view> callees;
    Subject& body = analysis.body;
    const Scan calls{patterns().call_with_argument.get(), can_start_name};
    const bool ok = for_each_match(body, calls, [&] {
      const std::string_view argument = body.group_text(2);
      if (!argument.empty()) callees.try_emplace(argument, body.group_text(1));
    });
    if (!ok) return {Outcome::Failed, {}};
    analysis.callee_by_first_argument = std::move(callees);
  }
  const auto callee = analysis.callee_by_first_argument->find(local);
  if (callee == analysis.callee_by_first_argument->end()) return {Outcome::Miss, {}};
  return {Outcome::Hit, callee->second};
}

// The local pattern's leftmost match, then the local-argument pattern's.
Found local_callee(BodyAnalysis& analysis, const std::vector<std::size_t>& candidates,
                   std::size_t length) {
  for (const std::size_t q : candidates) {
    const Outcome tail = method_tail_at(analysis.body, q + length);
    if (tail == Outcome::Failed) return {Outcome::Failed, {}};
    if (tail == Outcome::Miss) continue;
    const Found local = assignment_target_at(analysis.body, q);
    if (local.outcome == Outcome::Failed) return local;
    if (local.outcome == Outcome::Hit) return local_argument_callee(analysis, local.text);
  }
  return {Outcome::Miss, {}};
}

std::optional<FlaggedParameter> examine(BodyAnalysis& analysis, std::string_view name,
                                        const std::vector<Run>& runs) {
  const std::vector<std::size_t> candidates = candidates_of(analysis, name, runs);
  Subject& body = analysis.body;
  const std::size_t length = name.size();
  const auto method_calls =
      count_up_to_two(candidates, [&](std::size_t q) { return method_call_at(body, q, length); });
  if (method_calls != 1) return std::nullopt;
  const auto uses =
      count_up_to_two(candidates, [&](std::size_t q) { return use_at(body, q, length); });
  if (uses != 1) return std::nullopt;
  Found callee = argument_callee(analysis, candidates, length);
  if (callee.outcome == Outcome::Miss) callee = local_callee(analysis, candidates, length);
  if (callee.outcome == Outcome::Failed) return std::nullopt;
  if (callee.outcome == Outcome::Miss) return FlaggedParameter{name, std::nullopt};
  return FlaggedParameter{name, callee.text};
}

}  // namespace

std::vector<FlaggedParameter> find_lofted_parameters(std::string_view body,
                                                     std::span<const std::string_view> names) {
  if (names.empty() || body.empty() || !patterns().usable() || !is_valid_utf8(body)) return {};
  BodyAnalysis analysis;
  analysis.body.text = body;
  // The word runs of each distinct name (nothing for a name that cannot be
  // examined), then the whole-word occurrences of all of them.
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
  if (!index_words(analysis.body, analysis.word_starts)) return {};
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
