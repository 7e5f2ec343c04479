// The analysis after edits, which walks only the statement an edit lies in
// where it can, against a fresh analysis of the same text: after every
// burst of random edits (insertions, deletions, replacements) to real files
// (the fixtures, the rule reference's examples, a slice of the standard
// library), the published diagnostics must be the same bytes.
// TOLVAR_INCREMENTAL_EDITS (edits per file) and TOLVAR_INCREMENTAL_STDLIB
// (standard library files) make the run longer by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lsp/diagnostics.h"
#include "lsp/document.h"
#include "lsp/document_analysis.h"

namespace tolvar::lsp {
namespace {

constexpr auto UTF8 = PositionEncoding::Utf8;

// What edits insert besides pieces of the file itself: the texts that rules,
// suppressions and NOTE comments look at, and the ones that break blocks.
const std::vector<std::string> SNIPPETS = {
    "\n",
    "    ",
    "x",
    ":",
    "(",
    ")",
    "\"",
    "'",
    "#",
    "\\\n",
    "\xC3\xA9",
    ";",
    "  # noqa",
    "  # tolvar: ignore[TOL-010]",
    "# NOTE: local\n",
    "    import os\n",
    "from a import B as C\n",
    "assert x == 1\n",
    "return ''\n",
    ") -> str:",
    "-> int",
    "def f(self, x) -> str:\n    return x\n",
    "class W(QWidget):\n    pass\n",
    "self.b = QPushButton()\n",
    "w = W()\n",
    "setToolTip('')",
    "# no tooltip",
    "class M(QAbstractListModel):\n    def __init__(self):\n        pass\n",
    "from qt import QAbstractListModel as Base\n",
    "class N(Base):\n    def __init__(self):\n        pass\n",
    "if x is None:\n    return\n",
    "logging.info(f'{x}')\n",
    "    def g(self):\n",
    "import sys\n",
    "@decorator\n",
    "\"\"\"Doc.\"\"\"\n",
    "try:\n    pass\nexcept E:\n    raise\n"};

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rule reference's Python examples, one after another.
std::string rule_examples() {
  const std::string doc = read_text(std::filesystem::path(TOLVAR_FIXTURES) / "../../docs/rules.md");
  std::string examples;
  for (std::size_t at = doc.find("```python"); at != std::string::npos;
       at = doc.find("```python", at)) {
    const std::size_t start = doc.find('\n', at) + 1;
    const std::size_t end = doc.find("```", start);
    examples += doc.substr(start, end - start) + "\n";
    at = end + 3;
  }
  return examples;
}

std::size_t from_environment(const char* name, std::size_t otherwise) {
  const char* value = std::getenv(name);
  return value == nullptr ? otherwise : std::strtoull(value, nullptr, 10);
}

// Every `step`-th Python file of the standard library, `count` of them.
std::vector<std::filesystem::path> stdlib_slice(std::size_t count) {
  std::vector<std::filesystem::path> files;
  std::error_code failed;
  for (std::filesystem::recursive_directory_iterator it("/usr/lib/python3.11", failed), end;
       !failed && it != end; it.increment(failed)) {
    if (it->path().extension() == ".py") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::filesystem::path> slice;
  const std::size_t step = std::max<std::size_t>(1, files.size() / std::max<std::size_t>(1, count));
  for (std::size_t at = 0; at < files.size() && slice.size() < count; at += step) {
    slice.push_back(files[at]);
  }
  return slice;
}

class RandomEdits {
 public:
  explicit RandomEdits(unsigned seed) : random_(seed) {}

  // How many edits the next burst has, before one analysis.
  std::size_t burst() { return pick(2) + 1; }

  // A random change to `text`: an insertion, a deletion or a replacement.
  ContentChange next(const std::string& text) {
    const std::size_t start = boundary(text, place(text));
    const std::size_t kind = pick(2);
    const std::size_t removed =
        kind == 0 ? 0 : pick(std::min<std::size_t>(40, text.size() - start));
    const std::size_t end = boundary(text, start + removed);
    const std::string inserted = kind == 1 ? std::string() : snippet(text);
    const LineIndex lines(text, LineBreaks::Any);
    return ContentChange{Range{position_of(lines, start, UTF8), position_of(lines, end, UTF8)},
                         inserted};
  }

 private:
  std::size_t pick(std::size_t below_or_at) {
    return std::uniform_int_distribution<std::size_t>(0, below_or_at)(random_);
  }
  // Anywhere at times; else, as one types, within the text of a line.
  std::size_t place(const std::string& text) {
    const std::size_t anywhere = pick(text.size());
    if (pick(3) == 0) return anywhere;
    const std::size_t line_start = text.rfind('\n', anywhere == 0 ? 0 : anywhere - 1);
    const std::size_t first =
        text.find_first_not_of(" \t\n", line_start == std::string::npos ? 0 : line_start + 1);
    if (first == std::string::npos) return anywhere;
    const std::size_t line_end = std::min(text.size(), text.find('\n', first));
    return first + pick(line_end - first);
  }
  // Moves back to the start of a UTF-8 character.
  static std::size_t boundary(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
      --at;
    return at;
  }
  std::string snippet(const std::string& text) {
    if (pick(2) != 0 || text.empty()) return SNIPPETS[pick(SNIPPETS.size() - 1)];
    const std::size_t start = boundary(text, pick(text.size() - 1));
    return text.substr(start, boundary(text, start + pick(60)) - start);
  }
  std::mt19937 random_;
};

ProjectSettings strict_settings() {
  return ProjectSettings{.config = {}, .enabled = every_rule(), .import_roots = {}};
}

// The bytes and kind of each finding's node, which the diagnostics do not show.
std::string nodes_of(const std::vector<Diagnostic>& findings) {
  std::string nodes;
  for (const Diagnostic& finding : findings) {
    nodes += std::to_string(finding.node.start) + "-" + std::to_string(finding.node.end) + ":" +
             std::to_string(static_cast<int>(finding.node.kind)) + "\n";
  }
  return nodes;
}

// The diagnostics of a whole analysis of the tree, with nothing kept.
std::string whole_diagnostics(const Document& document, TSNode root) {
  Project project(strict_settings());
  const DocumentAnalysis analysis = project.analyse_document(document.file, root);
  return publish_diagnostics(document, analysis.findings, UTF8, "file:///r.md") +
         nodes_of(analysis.findings);
}

// What a burst of edits gave: the diagnostics of the analysis with what was
// kept, of a whole analysis of the same tree, and of a fresh parse's tree.
struct Outcome {
  std::string kept;
  std::string whole;
  std::string fresh;
};

struct RunCount {
  std::size_t edits = 0;
  std::size_t bursts = 0;
  std::size_t walked_alone = 0;  // bursts analysed by walking one statement
};

// The change that takes `change` back, once it is applied to `before`.
ContentChange undoing(const std::string& before, const ContentChange& change,
                      const std::string& after) {
  const LineIndex old_lines(before, LineBreaks::Any);
  const std::size_t start = *byte_offset(old_lines, change.range->start, UTF8);
  const std::size_t end = *byte_offset(old_lines, change.range->end, UTF8);
  const LineIndex new_lines(after, LineBreaks::Any);
  return ContentChange{
      Range{change.range->start, position_of(new_lines, start + change.text.size(), UTF8)},
      before.substr(start, end - start)};
}

class EditedDocument {
 public:
  EditedDocument(const std::string& path, const std::string& text)
      : project_(strict_settings()), original_(text) {
    document_.uri = "file:///w/" + path;
    document_.file = SourceFile{path, text};
  }

  // As one types: mostly an edit taken back by the next burst, at times
  // edits that stay, and now and then the whole text anew.
  void edit(RandomEdits& random, std::size_t burst_number, std::size_t& done) {
    if (undo_) {
      apply(*undo_);
      undo_.reset();
    } else if (burst_number % 16 == 15) {
      apply(ContentChange{std::nullopt, original_});
    } else {
      const std::string before = document_.file.text;
      const ContentChange change = random.next(before);
      apply(change);
      if (random.burst() != 1 || random.burst() != 1)
        undo_ = undoing(before, change, document_.file.text);
    }
    ++done;
  }

  Outcome diagnostics() {
    EXPECT_TRUE(update_tree(document_));
    const DocumentAnalysis analysis = analyse_document(project_, document_);
    const auto fresh = parse_source(document_.file.text);
    const TSNode root = root_node(*document_.tree);
    // The kept side writes with the texts kept from its earlier bursts.
    const auto ranges = ranges_of(document_.file.text, analysis.findings, UTF8);
    return Outcome{publish_diagnostics(document_, analysis.findings, ranges, texts_) +
                       nodes_of(analysis.findings),
                   whole_diagnostics(document_, root),
                   whole_diagnostics(document_, root_node(*fresh))};
  }

  const Document& document() const { return document_; }

 private:
  void apply(const ContentChange& change) {
    EXPECT_FALSE(apply_change(document_, change, UTF8).has_value());
  }

  Project project_;
  Document document_;
  DiagnosticTexts texts_{"file:///r.md"};
  std::string original_;
  std::optional<ContentChange> undo_;
};

// Random bursts of 1 to 3 edits; after each the kept analysis must give the
// fresh analysis's diagnostics.
void check_random_edits(const std::string& path, const std::string& text, std::size_t edits,
                        RunCount& count) {
  EditedDocument edited(path, text);
  RandomEdits random(static_cast<unsigned>(std::hash<std::string>{}(path)));
  for (std::size_t done = 0, bursts = 0; done < edits; ++bursts) {
    for (std::size_t burst = random.burst(); burst > 0 && done < edits; --burst) {
      edited.edit(random, bursts, done);
    }
    const Outcome outcome = edited.diagnostics();
    ASSERT_EQ(outcome.kept, outcome.whole) << path << " after " << done << " edits; the text:\n"
                                           << edited.document().file.text;
    ASSERT_EQ(outcome.kept, outcome.fresh) << path << " after " << done << " edits; the text:\n"
                                           << edited.document().file.text;
    ++count.bursts;
  }
  count.edits += edits;
  count.walked_alone += edited.document().last_analysis.edits_walked_alone();
}

TEST(IncrementalAnalysis, RandomEditsGiveTheDiagnosticsOfAFreshAnalysis) {
  const std::size_t edits = from_environment("TOLVAR_INCREMENTAL_EDITS", 200);
  RunCount count;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::filesystem::path(TOLVAR_FIXTURES))) {
    if (entry.path().extension() != ".py") continue;
    const auto path = entry.path().lexically_relative(TOLVAR_FIXTURES).string();
    check_random_edits(path, read_text(entry.path()), edits, count);
    if (HasFatalFailure()) return;
  }
  check_random_edits("docs/rule_examples.py", rule_examples(), edits, count);
  for (const auto& file : stdlib_slice(from_environment("TOLVAR_INCREMENTAL_STDLIB", 3))) {
    check_random_edits(file.string(), read_text(file), edits / 2, count);
    if (HasFatalFailure()) return;
  }
  std::printf("random edits: %zu in %zu bursts, %zu of them walking one statement\n", count.edits,
              count.bursts, count.walked_alone);
  // Else the test would prove nothing about the statements walked alone
  // (most random edits break the syntax, and a broken text is analysed whole).
  EXPECT_GT(count.walked_alone, count.bursts / 8);
}

}  // namespace
}  // namespace tolvar::lsp
