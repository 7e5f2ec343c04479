/*
 * Checks the edits that code_actions offers for findings in Python text, by what they say and by
 * what they do. A table pairs each source with its expected edits; the source is analysed, its
 * findings go with the parsed document into a request, and the resulting JSON is reduced to plain
 * insertions. Each insertion is then made in a fresh copy of the source, which is analysed and
 * parsed again. Further tests cover the choice of findings by line and the engine's fixes in a
 * text with a syntax error.
 */
#include "lsp/code_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "lsp/diagnostics.h"
#include "lsp_unit/parsed_document.h"
#include "reference/file_analysis.h"

namespace tolvar::lsp {
namespace {

constexpr auto UTF16 = PositionEncoding::Utf16;
constexpr auto UTF8 = PositionEncoding::Utf8;

// Uses a default configuration, every rule and empty project facts, so findings before and after
// an edit can differ only because of the text.
std::vector<Diagnostic> analyse(const std::string& text) {
  const Config config;
  const EnabledRules enabled = every_rule();
  return analyse_file(SourceFile{"pkg/module.py", text}, AnalysisSettings{config, enabled},
                      ProjectFacts{});
}

// Each finding as "CODE@byte offset", the way to tell findings apart across edits.
std::vector<std::pair<std::string, std::size_t>> places_of(const std::string& text) {
  std::vector<std::pair<std::string, std::size_t>> places;
  for (const Diagnostic& finding : analyse(text)) {
    places.emplace_back(std::string(finding.code()), finding.node.start);
  }
  std::sort(places.begin(), places.end());
  return places;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

struct ActionCase {
  const char* what;
  std::string source;
  // The unit of the expected character. In the non-ASCII cases the string ends at 15 + 1 + 2 + 1 =
  // 19 in UTF-16 units but at 15 + 2 + 4 + 1 = 22 in bytes.
  PositionEncoding encoding;
  // Each offered edit: "CODE line:character +newText" (line breaks escaped).
  std::vector<std::string> edits;
};

// Must stay above CASES: variables of one source file are initialised in the order they stand in,
// and CASES builds strings from this one.
const std::string NOTE = "# NOTE: why this import is nested";

// `    assert x  # tolvar: ignore[` is 31 characters long, so an empty list is filled at 31 and
// one that holds TOL-001 is extended at 38. Where no edits are listed, the source still has a
// finding but no action may be offered.
const ActionCase CASES[] = {
    {"an ignore comment appended",
     "def f(x):\n    assert x\n",
     UTF16,
     {"TOL-010 1:12 +  # tolvar: ignore[TOL-010]"}},
    {"before a CRLF",
     "def f(x):\r\n    assert x\r\n",
     UTF16,
     {"TOL-010 1:12 +  # tolvar: ignore[TOL-010]"}},
    {"at the end of the text",
     "def f(x):\n    assert x",
     UTF16,
     {"TOL-010 1:12 +  # tolvar: ignore[TOL-010]"}},
    {"after non-ASCII text, UTF-16",
     "def f(x):\n    assert x, '\xC3\xA9\xF0\x9F\x98\x80'\n",
     UTF16,
     {"TOL-010 1:19 +  # tolvar: ignore[TOL-010]"}},
    {"after non-ASCII text, UTF-8",
     "def f(x):\n    assert x, '\xC3\xA9\xF0\x9F\x98\x80'\n",
     UTF8,
     {"TOL-010 1:22 +  # tolvar: ignore[TOL-010]"}},
    {"merged into an ignore list",
     "def f(x):\n    assert x  # tolvar: ignore[TOL-001]\n",
     UTF16,
     {"TOL-010 1:38 +, TOL-010"}},
    {"into an empty ignore list",
     "def f(x):\n    assert x  # tolvar: ignore[]\n",
     UTF16,
     {"TOL-010 1:31 +TOL-010"}},
    {"an ignore list left open",
     "def f(x):\n    assert x  # tolvar: ignore[TOL-001\n",
     UTF16,
     {"TOL-010 1:38 +, TOL-010]"}},
    {"a string closed on its line",
     "def f(x):\n    assert x, '''a'''\n",
     UTF16,
     {"TOL-010 1:21 +  # tolvar: ignore[TOL-010]"}},
    {"none after a line continuation", "def f(x):\n    assert x, \\\n        'why'\n", UTF16, {}},
    {"none inside a string that goes on", "def f(x):\n    assert x, '''a\n    b'''\n", UTF16, {}},
    // tolvar reads the first marker of the line, in a string or not: an
    // edit there would change the string, and a comment after it is not read.
    {"none when a string holds a marker left open",
     "def f(y):\n    s = '# tolvar: ignore['; assert y\n",
     UTF16,
     {}},
    {"none when a string holds an empty list",
     "def f(y):\n    s = '# tolvar: ignore[]'; assert y\n",
     UTF16,
     {}},
    // Lines that end in a carriage return alone are one line to tolvar, and
    // its parser reads a comment on to the next line feed.
    {"a list left open, a bracket below it, carriage returns alone",
     "def f(y):\r    assert y  # tolvar: ignore[TOL-001\r    return ']'\r",
     UTF16,
     {"TOL-010 1:38 +, TOL-010]"}},
    {"none where tolvar reads the list on another line, carriage returns alone",
     "def f(x):\r    assert x\r    return 1  # tolvar: ignore[TOL-001]\r",
     UTF16,
     {}},
    {"none before a carriage return alone", "def f(x):\r    assert x\r    return 1\r", UTF16, {}},
    {"none at the end of the text, carriage returns alone",
     "def f(x):\r    return 1\rassert f",
     UTF16,
     {}},
    {"a NOTE above the first import of a group",
     "def f():\n    x = 1\n    import os\n    from sys import path\n    return os, path, x\n",
     UTF16,
     {"TOL-003 2:13 +  # tolvar: ignore[TOL-003]", "TOL-003 2:0 +    " + NOTE + "\\n",
      "TOL-003 3:24 +  # tolvar: ignore[TOL-003]", "TOL-003 2:0 +    " + NOTE + "\\n"}},
    {"a NOTE line ends like the import's line",
     "def f():\r\n    import os\r\n    return os\r\n",
     UTF16,
     {"TOL-003 1:13 +  # tolvar: ignore[TOL-003]", "TOL-003 1:0 +    " + NOTE + "\\r\\n"}},
    {"no NOTE before a carriage return alone",
     "def f():\r    import os\r    return os\r",
     UTF16,
     {}},
    {"no NOTE after `if x:` on the import's line",
     "def f(x):\n    if x: import os\n",
     UTF16,
     {"TOL-003 1:19 +  # tolvar: ignore[TOL-003]"}},
};

// The edits of the actions, and the single insertion each makes.
struct Edit {
  std::string summary;
  // In bytes of the text before the edit, whatever the encoding of the request.
  std::size_t offset;
  std::string text;
};

// Gives one edit for each action, in the same order, as long as the ranges can be read;
// EditsForFindings uses one index for both lists. The checks are EXPECTs because a gtest ASSERT
// cannot be used in a function that returns a value.
std::vector<Edit> edits_of(const json& actions, const std::string& text,
                           PositionEncoding encoding) {
  const LineIndex lines(text, LineBreaks::Any);
  std::vector<Edit> edits;
  for (const json& action : actions) {
    const json& changes = action.at("edit").at("changes").at("file:///w/pkg/module.py");
    EXPECT_EQ(changes.size(), 1u);
    const json& change = changes.at(0);
    const auto range = range_from(change.at("range"));
    // An empty range replaces nothing, so the offset and the new text describe the whole edit.
    EXPECT_TRUE(range && range->start == range->end);
    if (!range) continue;
    const auto offset = byte_offset(lines, range->start, encoding);
    EXPECT_TRUE(offset);
    const std::string inserted = change.at("newText");
    edits.push_back(Edit{action.at("diagnostics").at(0).at("code").get<std::string>() + " " +
                             std::to_string(range->start.line) + ":" +
                             std::to_string(range->start.character) + " +" + escaped(inserted),
                         offset.value_or(0), inserted});
  }
  return edits;
}

TEST(CodeActions, EditsForFindings) {
  for (const ActionCase& c : CASES) {
    SCOPED_TRACE(c.what);
    const Document document = parsed_document(c.source);
    const auto findings = analyse(c.source);
    // Without this, a case that expects no edits would also pass on a source in which nothing was
    // found, and would not show that an action was held back.
    ASSERT_FALSE(findings.empty());
    const json actions = result_json(
        code_actions({document, findings, Range{{0, 0}, {1000, 0}}, c.encoding, "file:///r.md"}));
    const std::vector<Edit> edits = edits_of(actions, c.source, c.encoding);
    std::vector<std::string> summaries;
    for (const Edit& edit : edits) summaries.push_back(edit.summary);
    EXPECT_EQ(summaries, c.edits);

    // Each edit silences its finding and adds no other, nor a syntax error.
    const auto before = places_of(c.source);
    const TextLines lines(c.source);
    // The edits are alternatives, so each is tried alone on the original source. Applied together,
    // the two NOTE edits of an import group would insert the same line twice.
    for (std::size_t index = 0; index < edits.size(); ++index) {
      const Edit& edit = edits[index];
      std::string edited = c.source;
      edited.insert(edit.offset, edit.text);
      // Maps an offset in the source to its place after the insertion; one exactly at the
      // insertion point moves too. A NOTE line of 4 + 33 + 1 = 38 bytes put in at byte 19 takes
      // the `import os` at 23 to 61, while what stands before 19 stays.
      const auto shifted = [&](std::size_t offset) {
        return offset >= edit.offset ? offset + edit.text.size() : offset;
      };
      std::vector<std::pair<std::string, std::size_t>> expected;
      for (const auto& [code, offset] : before) expected.emplace_back(code, shifted(offset));
      const std::string code = actions.at(index).at("diagnostics").at(0).at("code");
      const Range place = range_from(actions.at(index).at("diagnostics").at(0).at("range")).value();
      // The diagnostic's position refers to the source before the edit, so it is converted with
      // the lines of that source and only then shifted.
      const auto silenced = std::find(
          expected.begin(), expected.end(),
          std::pair{code,
                    shifted(byte_offset(lines.protocol_lines(), place.start, c.encoding).value())});
      // Has to stop the test on a miss, since `silenced` is dereferenced next.
      ASSERT_NE(silenced, expected.end()) << edit.summary;
      const auto after = places_of(edited);
      EXPECT_EQ(std::count(after.begin(), after.end(), *silenced), 0)
          << edit.summary << " leaves its finding in:\n"
          << edited;
      // Only new or misplaced findings fail here. Others may vanish along with the silenced one,
      // as when a single NOTE line covers both imports of a group.
      for (const auto& place_after : after) {
        EXPECT_NE(std::find(expected.begin(), expected.end(), place_after), expected.end())
            << edit.summary << " adds " << place_after.first << " in:\n"
            << edited;
      }
      EXPECT_FALSE(ts_node_has_error(root_node(*parse_source(edited)))) << edited;
    }
  }
}

TEST(CodeActions, OnlyFindingsOnTheAskedLines) {
  const std::string source = "def f(x):\n    assert x\n    assert x\n    assert x\n";
  const Document document = parsed_document(source);
  const json actions = result_json(
      code_actions({document, analyse(source), Range{{2, 3}, {2, 3}}, UTF16, "file:///r.md"}));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["diagnostics"][0]["range"]["start"]["line"], 2);
}

// The titles of the actions other than the ignore comment and the NOTE line:
// the engine's fixes and the fix of all.
std::vector<std::string> engine_titles(const std::string& source) {
  const Config config;
  const EnabledRules enabled = every_rule();
  const AnalysisSettings settings{config, enabled};
  const NameSet no_model_classes;
  // Unsafe fixes are let in, so an empty result is not due to that setting.
  const FixContext fixes{settings, no_model_classes, {.unsafe = true}};
  const Document document = parsed_document(source);
  const auto findings = analyse(source);
  CodeActionRequest request{document, findings, Range{{0, 0}, {1000, 0}}, UTF16, "file:///r.md"};
  request.fixes = &fixes;
  request.fix_all = true;
  std::vector<std::string> titles;
  for (const CodeAction& action : code_actions(request)) {
    // Tells the actions apart by the start of their titles alone. If the wording of the ignore or
    // NOTE action changes, these prefixes must follow, or the comment actions would count as
    // engine fixes.
    if (!action.title.starts_with("Ignore ") && !action.title.starts_with("Add a NOTE")) {
      titles.push_back(action.title);
    }
  }
  return titles;
}

// A document that does not parse gets no fix from the engine, only the
// comments that silence its findings.
TEST(CodeActions, NoEngineFixInADocumentWithASyntaxError) {
  const std::string fixable = "import os\n\ndef f():\n    import os\n    return os\n";
  // The control: the same text without an error does get engine fixes. The broken code is appended
  // after it, first a malformed parameter list and then a call left open, so the fixable part is
  // unchanged and the syntax error alone accounts for the empty lists.
  EXPECT_FALSE(engine_titles(fixable).empty());
  EXPECT_EQ(engine_titles(fixable + "\ndef g(:\n    pass\n"), std::vector<std::string>{});
  EXPECT_EQ(engine_titles(fixable + "\nprint(a\n"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tolvar::lsp
