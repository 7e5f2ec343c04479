// The engine's proof on hand-made fixes, whatever a generator would offer:
// a fix that leaves a block without a statement, or writes a line ending the
// file does not use, is refused.
#include "fixes/fix_check.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "fixes/line_endings.h"

namespace tolvar::testing {
namespace {

// One hand-made fix of the first finding of `before`, checked by the proof.
bool proof_keeps(const std::string& before_text, std::vector<Edit> edits) {
  const Config config;
  const EnabledRules enabled = rules_enabled_by(config);
  const AnalysisSettings settings{config, enabled};
  const NameSet no_model_classes;
  const SnapshotSettings snapshot_settings{settings, no_model_classes};
  const Snapshot before =
      analysed_snapshot({"tests/test_module.py", before_text}, snapshot_settings);
  EXPECT_FALSE(before.findings.empty());
  EXPECT_TRUE(sort_edits(edits, before_text.size()));
  const Snapshot after = analysed_snapshot(
      {"tests/test_module.py", apply_edits(before_text, edits)}, snapshot_settings);
  const Fix fix{before.findings[0].rule, "hand-made", edits, 0};
  return keeps_promise(before, after, edits, std::span(&fix, 1));
}

std::uint32_t at(const std::string& text, std::string_view piece) {
  return static_cast<std::uint32_t>(text.find(piece));
}

// Deleting the only statement of a body or clause, with a comment or without.
TEST(FixCheck, EditThatEmptiesABlockIsRefused) {
  struct EmptyingCase {
    const char* name;
    std::string before;
    bool keeps;  // whether deleting the duplicate import keeps the promise
  };
  const std::string imports = "import os\n\n";
  const EmptyingCase cases[] = {
      {"function body", imports + "def f():\n    import os\n", false},
      {"function body with a comment left", imports + "def f():\n    # why\n    import os\n",
       false},
      {"if at module level", imports + "if x:\n    import os\n", false},
      {"else clause", imports + "if x:\n    pass\nelse:\n    import os\n", false},
      {"try body", imports + "try:\n    import os\nexcept E:\n    pass\n", false},
      {"with body", imports + "def f():\n    with a:\n        import os\n", false},
      {"while body", imports + "def f():\n    while a:\n        import os\n    return 1\n", false},
      {"case body", imports + "def f(a):\n    match a:\n        case 1:\n            import os\n",
       false},
      {"a statement stays", imports + "def f():\n    import os\n    pass\n", true},
  };
  for (const EmptyingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole line of the import after the module's own.
    const std::size_t nested = c.before.find("import os", imports.size());
    const auto start = static_cast<std::uint32_t>(c.before.rfind('\n', nested) + 1);
    const auto end = static_cast<std::uint32_t>(c.before.find('\n', nested) + 1);
    EXPECT_EQ(proof_keeps(c.before, {{start, end, {}}}), c.keeps);
  }
}

TEST(FixCheck, LineEndingsOfWrittenLines) {
  struct EndingCase {
    const char* name;
    std::string before;
    Edit edit;
    bool keeps;
  };
  const std::string lf = "a = 1\nb = 2\n";
  const std::string crlf = "a = 1\r\nb = 2\r\n";
  const EndingCase cases[] = {
      {"LF into LF", lf, {6, 6, "c = 3\n"}, true},
      {"CRLF into CRLF", crlf, {7, 7, "c = 3\r\n"}, true},
      {"bare LF into CRLF", crlf, {7, 7, "c = 3\n"}, false},
      {"CRLF into LF", lf, {6, 6, "c = 3\r\n"}, false},
      {"lone CR into LF", lf, {6, 6, "c = 3\r"}, false},
      {"LF between a CR and its LF", crlf, {6, 6, "\n"}, false},
      {"the LF of a CRLF deleted", crlf, {6, 7, {}}, false},
      {"a whole CRLF line deleted", crlf, {0, 7, {}}, true},
      {"no line written", crlf, {0, 1, "x"}, true},
      {"mixed file takes either", "a\r\nb\n", {3, 3, "c\nd\r\n"}, true},
      {"a file without an ending takes LF", "a = 1", {5, 5, "\nb = 2"}, true},
      {"a file without an ending refuses CRLF", "a = 1", {5, 5, "\r\nb = 2"}, false},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Edit> edits{c.edit};
    EXPECT_EQ(keeps_line_endings(c.before, apply_edits(c.before, edits), edits), c.keeps);
  }
}

// The proof itself refuses a fix that is right but for its line endings.
TEST(FixCheck, SwapWithTheWrongLineEndingIsRefused) {
  const std::string before = "def test_a():\r\n    assert r == 3\r\n";
  const std::uint32_t start = at(before, "assert");
  const auto end = static_cast<std::uint32_t>(before.size());  // the assert line and its CRLF
  EXPECT_TRUE(proof_keeps(before, {{start, end, "assert 3 == r\r\n"}}));
  EXPECT_FALSE(proof_keeps(before, {{start, end, "assert 3 == r\n"}}));
}

}  // namespace
}  // namespace tolvar::testing
