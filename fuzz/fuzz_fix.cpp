// libFuzzer target: one in-memory file through every fix, unsafe ones
// included. The first byte picks the path (a test file or not), the rest is
// the file's text. Whatever the input, a text with an error or missing
// node is left as it is; a fixed text parses without one, has no block
// without a statement that the original did not have, no rule has more
// findings than before, and fixing the fixed text again changes nothing.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "fixes/fix_engine.h"
#include "reference/file_analysis.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace {

using namespace tolvar;

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

std::size_t errors_in(std::string_view text) {
  const auto tree = parse_source(text);
  if (!tree) return 0;
  std::size_t count = 0;
  walk_subtree(root_node(*tree), [&](TSNode node) {
    if (!ts_node_has_error(node)) return Descend::Over;
    if (ts_node_is_error(node) || ts_node_is_missing(node)) ++count;
    return Descend::Into;
  });
  return count;
}

// The blocks without a statement (comments are none), counted over the
// whole tree: a check of its own, apart from the engine's.
std::size_t empty_blocks_in(std::string_view text) {
  const auto tree = parse_source(text);
  if (!tree) return 0;
  std::size_t count = 0;
  walk_subtree(root_node(*tree), [&](TSNode node) {
    if (std::string_view(ts_node_type(node)) != "block") return Descend::Into;
    std::size_t statements = 0;
    for_each_named_child(node, [&](TSNode child) {
      if (std::string_view(ts_node_type(child)) != "comment") ++statements;
    });
    if (statements == 0) ++count;
    return Descend::Into;
  });
  return count;
}

std::array<std::size_t, RULE_COUNT> per_rule(const std::vector<Diagnostic>& findings) {
  std::array<std::size_t, RULE_COUNT> counts{};
  for (const Diagnostic& finding : findings) ++counts[static_cast<std::size_t>(finding.rule)];
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string path = (data[0] & 1) != 0 ? "tests/test_fuzz.py" : "src/fuzz.py";
  SourceFile file{path, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
  if (!is_valid_utf8(file.text)) return 0;
  const Config config;
  const EnabledRules enabled = every_rule();
  const AnalysisSettings settings{config, enabled};
  const NameSet no_model_classes;
  const FixContext context{settings, no_model_classes, {.unsafe = true}};
  ProjectFacts facts;
  std::vector<Diagnostic> findings = analyse_file(file, settings, facts);
  const auto before = per_rule(findings);
  const FileFixes fixed = fix_file(file, std::move(findings), context);
  if (fixed.text == file.text) return 0;
  if (errors_in(file.text) > 0) broken("a text with an error node was fixed");
  if (errors_in(fixed.text) > 0) broken("a fix added an error node");
  if (empty_blocks_in(fixed.text) > empty_blocks_in(file.text)) broken("a fix emptied a block");
  const auto after = per_rule(fixed.remaining);
  for (std::size_t rule = 0; rule < RULE_COUNT; ++rule) {
    if (after[rule] > before[rule]) broken("a fix added a finding");
  }
  const SourceFile again{path, fixed.text};
  if (fix_file(again, analyse_file(again, settings, facts), context).text != fixed.text) {
    broken("a second run changed the text");
  }
  return 0;
}
