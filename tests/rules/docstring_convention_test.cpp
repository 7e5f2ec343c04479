// TOL-004 docstring-convention on snippets: asterisk parameter references in
// the first statement of a definition, under the MkDocs convention only.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

constexpr const char* ASTERISKS_MESSAGE =
    "TOL-004 MkDocs parameter references use backticks, not asterisks\n";

std::string tol004(std::string_view source, std::string convention = "mkdocs") {
  SnippetOptions options;
  options.config.docstring_convention = std::move(convention);
  return findings_of("TOL-004", source, options);
}

TEST(DocstringConvention, ReportsOnceAtTheDocstring) {
  const struct {
    std::string source;
    std::string position;  // empty: no finding
  } cases[] = {
      {"def f(path, name):\n    \"\"\"Reads *path* into *name*.\"\"\"\n", "2:5"},
      {"def f(path): '*path*'\n", "1:14"},
      {"class C:\n    def m(self):\n        '''Returns *self*.'''\n", "3:9"},
      {"def f(path: str = 'a'):\n    'Uses *path*.'\n", "2:5"},
      // A comment above the first statement belongs to the def, not the body.
      {"def f(path):\n    # Reads a file.\n    \"*path*\"\n", "3:5"},
      // Any quoted first statement is searched, docstring or not.
      {"def f(path):\n    '*path*'.strip()\n", "2:5"},
      // Names are the text before ":", defaults and stars included.
      {"def f(count=3):\n    'Adds *count*.'\n", ""},
      {"def f(count=3):\n    'Adds *count=3*.'\n", "2:5"},
      {"def f(*args):\n    'Passes *args* on.'\n", ""},
      {"def f(*args):\n    'Passes **args** on.'\n", "2:5"},
      {"def f(**kw):\n    'Passes **kw* on.'\n", ""},
      {"def f(**kw):\n    'Passes ****kw* on.'\n", "2:5"},
      {"def f(a, **kw):\n    'See *a, then ***kw*.'\n", "2:5"},
      {"def f(n=2*3):\n    'Uses *n=2*3*.'\n", "2:5"},
      {"def f(n=2*3):\n    'Uses *n=2* 3*.'\n", ""},
      // Asterisks pair up in order: "*a*b*" holds *a* and *b*.
      {"def f(bb):\n    'x *aa*bb* y'\n", "2:5"},
      // Shorter than two bytes is skipped; é is two bytes.
      {"def f(x):\n    'Uses *x*.'\n", ""},
      {"def f(é):\n    'Uses *é*.'\n", "2:5"},
      {"def f(path):\n    r'Reads *path*.'\n", ""},
      {"def f(path):\n    x = '*path*'\n", ""},
      {"def f(path):\n    'Reads `path`.'\n", ""},
      {"def f(path):\n    'Reads *Path*.'\n", ""},
  };
  for (const auto& c : cases) {
    const std::string expected = c.position.empty() ? "" : c.position + " " + ASTERISKS_MESSAGE;
    EXPECT_EQ(tol004(c.source), expected) << c.source;
  }
}

TEST(DocstringConvention, RunsOnlyUnderMkDocsInAnyLetterCase) {
  const std::string source = "def f(path):\n    '*path*'\n";
  for (const std::string convention : {"mkdocs", "MkDocs", "MKDOCS"}) {
    EXPECT_EQ(tol004(source, convention), std::string("2:5 ") + ASTERISKS_MESSAGE) << convention;
  }
  for (const std::string convention : {"google", "numpy", "mkdocs2", "", " mkdocs", "mkdoc"}) {
    EXPECT_EQ(tol004(source, convention), "") << convention;
  }
}

}  // namespace
}  // namespace tolvar::testing
