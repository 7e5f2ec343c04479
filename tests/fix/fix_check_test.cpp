// The engine's proof on hand-made fixes, whatever a generator would offer:
// a fix that leaves a block without a statement is refused.
#include "fixes/fix_check.h"

#include <gtest/gtest.h>

#include "config/config.h"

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

}  // namespace
}  // namespace tolvar::testing
