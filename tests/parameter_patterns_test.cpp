// The matching engine of loft-from-caller (TOL-002), checked against the
// plain patterns run one by one with PCRE2.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "rules/parameter_patterns.h"

#include <gtest/gtest.h>
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvar::testing {
namespace {

// The rule's patterns run one by one over the whole body, as written.
class PlainPatterns {
 public:
  std::vector<FlaggedParameter> flag(std::string_view body,
                                     const std::vector<std::string_view>& names) {
    std::vector<FlaggedParameter> flagged;
    for (const std::string_view name : names) {
      const std::string escaped = escape(name);
      if (count(R"(\b)" + escaped + R"(\.[A-Za-z_]\w*\s*\()", body) != 1) continue;
      if (count(R"(\b)" + escaped + R"(\b)", body) != 1) continue;
      auto callee = first_group(R"(\b([A-Za-z_]\w*)\s*\([^\n]*\b)" + escaped + R"(\.)", body);
      if (!callee) {
        const auto local =
            first_group(R"(\b([A-Za-z_]\w*)\s*=\s*)" + escaped + R"(\.[A-Za-z_]\w*\s*\()", body);
        if (local) {
          callee = first_group(R"(\b([A-Za-z_]\w*)\s*\(\s*)" + escape(*local) + R"(\b)", body);
        }
      }
      flagged.push_back({name, callee});
    }
    return flagged;
  }

 private:
  static std::string escape(std::string_view name) {
    std::string escaped;
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x80 || std::isalnum(byte)) {
        escaped += c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x{%x}", byte);
        escaped += hex;
      }
    }
    return escaped;
  }

  struct Compiled {
    pcre2_code* code;
    pcre2_match_data* data;
    ~Compiled() {
      pcre2_match_data_free(data);
      pcre2_code_free(code);
    }
  };

  static void replace_all(std::string& text, std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }

  // \w as Unicode's word character and \b as the lookarounds around it.
  static std::string with_unicode_words(std::string pattern) {
    const std::string word(UNICODE_WORD_CHARACTER);
    replace_all(pattern, R"(\b)",
                "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))");
    replace_all(pattern, R"(\w)", word);
    return pattern;
  }

  // Patterns are kept once compiled: the random bodies reuse few names, and
  // the lookarounds make compiling costly.
  static const Compiled& compile(const std::string& written) {
    static std::unordered_map<std::string, std::unique_ptr<Compiled>> compiled;
    auto& kept = compiled[written];
    if (kept) return *kept;
    const std::string pattern = with_unicode_words(written);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    EXPECT_NE(code, nullptr) << pattern;
    kept = std::make_unique<Compiled>(code, pcre2_match_data_create_from_pattern(code, nullptr));
    return *kept;
  }

  static int match(const Compiled& c, std::string_view body, std::size_t offset) {
    return pcre2_match(c.code, reinterpret_cast<PCRE2_SPTR>(body.data()), body.size(), offset, 0,
                       c.data, nullptr);
  }

  static int count(const std::string& pattern, std::string_view body) {
    const Compiled& c = compile(pattern);
    int matches = 0;
    for (std::size_t offset = 0; match(c, body, offset) > 0; ++matches) {
      offset = pcre2_get_ovector_pointer(c.data)[1];
    }
    return matches;
  }

  // Group 1 of the first match, as a view into `body`.
  static std::optional<std::string_view> first_group(const std::string& pattern,
                                                     std::string_view body) {
    const Compiled& c = compile(pattern);
    if (match(c, body, 0) <= 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(c.data);
    return body.substr(ovector[2], ovector[3] - ovector[2]);
  }
};

std::string describe(const std::vector<FlaggedParameter>& flagged) {
  std::string text;
  for (const FlaggedParameter& f : flagged) {
    text.append(f.name).append(" -> ").append(f.callee ? *f.callee : "(none)").append("; ");
  }
  return text;
}

// Returns the plain patterns' verdicts, after comparing the engine's with them.
std::vector<FlaggedParameter> expect_same_as_plain_patterns(
    std::string_view body, const std::vector<std::string_view>& names) {
  PlainPatterns plain;
  std::vector<FlaggedParameter> expected = plain.flag(body, names);
  EXPECT_EQ(describe(find_lofted_parameters(body, names)), describe(expected)) << "body: " << body;
  // One name alone takes the engine's few-words path.
  for (const std::string_view name : names) {
    const std::vector<std::string_view> alone = {name};
    EXPECT_EQ(describe(find_lofted_parameters(body, alone)), describe(plain.flag(body, alone)))
        << "body: " << body;
  }
  return expected;
}

TEST(LoftEngine, AgreesWithPlainPatternsOnChosenShapes) {
  const std::vector<std::string_view> names = {
      "obj",  "a", "é", "a=a",        "*args", "x=(", "*",        "# c", "\u180Eobj",
      "ab c", "v", "x", "cafe\u0301", "कि",    "x‿y", "x\u200Cy", "y"};
  const std::string_view bodies[] = {
      "return obj.value()",
      "return compute(obj.value())",
      "f(\n  obj.value())",   // the call's line ends before obj
      "f  \n (obj.value())",  // spaces and a feed before "("
      "1f(obj.value())",
      "éf(obj.value())",
      "_f(x) ; obj.v ()",
      "v = obj.value()\nreturn g(v)",
      "v = obj.value()\nreturn g( v, 1) + h(v)",
      "v=\n obj.value()\nreturn vv(w) + g(\tv)",
      "a = b = obj.f()\nk(b)\nk2(a)",
      "x == obj.f()\nq(x)",
      "a=a=a.x()",  // overlapping occurrences of "a=a"
      "a=a.x() a=a",
      "é.x() + fé(é.y)",
      "g(é.x())",
      "gé(é.x())",
      "g\u00A0(é.x())",  // NO-BREAK SPACE is \s
      "args.x(); q(y*args.m())",
      "y*args.m() + z*args",
      "p(x=(.f() x=(y)",
      "a*.b( c*d",
      "z\u180E=\u180Eobj.m()\nw(z)",              // U+180E is \s and survives trimming
      "x\u180Eobj.m()\nz = \u180Eobj.n()\nw(z)",  // the local needs no \b before the name
      "x *a.m() y*a",
      "x*a.m() y*a",
      "=a.f() z=a",
      "q = \u180Eobj.m()\nw(q)",
      "# c.k( s # c",
      "ab c.m(ab c)",
      "é\u0301.x()",  // a combining mark is \w
      "cafe\u0301.x() + ½obj.y() + obj.z()",
      "g\u0301(कि.x())\n\u200Dobj.m() \u0903obj.n() ²obj.q() 𝐀obj.r()",
      "x‿y.m(x) + g(x\u200Cy.k())",
      "obj.a().b(obj)",
      "obj.obj.x()",
      "obj . x()",
      "obj.x\n()",
      "obj.x() + f(1)",
      "f(1)\nobj.x() + g(1)",
      "x\n\n  \n(obj.x())",
      ")\n(obj.x())",
      "f\u00A0\n\u2003(obj.x())",
      "f\n1(obj.x())",
      "f(\nobj.x()) + g(obj)",
      "v \u00A0=\u3000obj.m()\nk(v)",
      "v==obj.m()\nk(v)",
      "(v = obj.m())\nk(v)",
      "1v = obj.m()\nk(v)",
      "é = obj.m()\nk(é)",
      "_é = obj.m()\nk(_é)",
      "a.v = obj.m()\nk(v)",
      "v =\n\n obj.m()\nk(\n v)",
      "v = obj.m(); w = obj.m()\nk(w)",
      "",
  };
  for (const std::string_view body : bodies) expect_same_as_plain_patterns(body, names);
}

TEST(LoftEngine, AgreesWithPlainPatternsOnRandomBodies) {
  const std::vector<std::string_view> pieces = {
      "a",
      "b",
      "ab",
      "_",
      "1",
      "é",
      "obj",
      "v",
      ".",
      ".",
      "(",
      "(",
      ")",
      "=",
      " ",
      "\n",
      ",",
      "*",
      "\u00A0",
      "\u180E",
      "\u0301",
      "x",
      "f",
      "f(",
      "a.b(",
      "v = ",
      "*a.b(",
      "=a.f(",
      "\u180Ea.b(",
      "v = a.b()\n",
      "g(v)",
      "é.f(",
      "obj.f(",
      // Word characters for Unicode but not for PCRE2's \w, and the reverse.
      "\u0903",
      "\u093F",
      "\u200C",
      "\u200D",
      "‿",
      "½",
      "²",
      "𝐀",
      "٣",
  };
  const std::vector<std::string_view> names = {
      "a", "b",   "ab",      "obj", "v",     "é",       "a=b",     "*a",       "*", "a b", "f(",
      "x", "a.b", "\u180Ea", "=a",  "obj=1", "é\u0301", "क\u093F", "a\u200Db", "𝐀", "a‿"};
  std::mt19937 random(20240611);
  int flagged = 0;
  int with_callee = 0;
  for (int round = 0; round < 4000 && !HasFailure(); ++round) {
    std::string body;
    const auto length = random() % 24;
    for (unsigned i = 0; i < length; ++i) body += pieces[random() % pieces.size()];
    for (const FlaggedParameter& f : expect_same_as_plain_patterns(body, names)) {
      ++flagged;
      if (f.callee) ++with_callee;
    }
  }
  // The pieces must keep producing verdicts worth comparing.
  EXPECT_GT(flagged, 400);
  EXPECT_GT(with_callee, 100);
}

// Lines of code made from templates: "N" is replaced by a name, "F" by a
// callee, "M" by a method and "_" by a space, each drawn at random.
class CodeGenerator {
 public:
  explicit CodeGenerator(std::uint32_t seed) : random_(seed) {}

  std::string body(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) text += "    " + fill(pick(LINES)) + "\n";
    return text;
  }

  // Few names are searched one by one, more by one pass over every word.
  std::vector<std::string_view> parameters() {
    std::vector<std::string_view> names = PARAMETERS;
    std::shuffle(names.begin(), names.end(), random_);
    names.resize(1 + random_() % names.size());
    return names;
  }

 private:
  static constexpr std::string_view LINES[] = {
      "N_=_N.M()",
      "N_=_N.M(N)",
      "F(N.M())",
      "F_(N,_N.M())",
      "F(\n        N.M())",
      "return_F(N)_+_F(N.M())",
      "N.M(N)",
      "N.M()",
      "N.M",
      "assert_N",
      "F(N)",
      "N_=_F(N)",
      "s_=_\"N.M() F(N)\"",
      "s_=_'N'",
      "# N.M() F(N",
      "x_=_N.M()__# N",
      "F(\"N\",_N.M())",
      "N_=_N.M();_F(N)",
      "N_=_N_=_N.M()",
      "if N:_F(_N,_N)",
  };
  // Parameters, some inside others, with Unicode letters, marks and "=".
  static inline const std::vector<std::string_view> PARAMETERS = {
      "obj", "o", "p", "pp", "v", "é", "名前", "кот", "obj\u0301", "x\u200Cy", "𝐀", "a=b", "*p"};
  // Names in the body: the parameters and words that contain them.
  static constexpr std::string_view NAMES[] = {
      "obj",      "o",       "p",       "pp", "v",    "é",     "名前",      "кот",  "obj\u0301",
      "x\u200Cy", "𝐀",       "a=b",     "*p", "objx", "xobj",  "obj_",      "_obj", "obj1",
      "objé",     "éobj",    "pé",      "p2", "p_p",  "名前x", "кот\u0301", "½obj", "²p",
      "obj‿",     "\u0903v", "v\u00B9", "x",  "y",    "w",     "a",         "b",    "\u180Eobj"};
  static constexpr std::string_view CALLEES[] = {"f",   "g", "fé",      "é",  "_h", "名前",
                                                 "obj", "p", "f\u0301", "½g", "x"};
  static constexpr std::string_view METHODS[] = {"m", "x", "é", "名", "_", "m\u0301"};
  static constexpr std::string_view SPACES[] = {"",   " ",      " ",      "  ",
                                                "\t", "\u00A0", "\u3000", "\u180E"};

  template <typename Choices>
  std::string_view pick(const Choices& choices) {
    return choices[random_() % std::size(choices)];
  }

  std::string fill(std::string_view line) {
    std::string text;
    for (const char c : line) {
      switch (c) {
        case 'N':
          text += pick(NAMES);
          break;
        case 'F':
          text += pick(CALLEES);
          break;
        case 'M':
          text += pick(METHODS);
          break;
        case '_':
          text += pick(SPACES);
          break;
        default:
          text += c;
      }
    }
    return text;
  }

  std::mt19937 random_;
};

// Bodies of several lines of calls, assignments, strings and comments: the
// prefilters skip most positions of a line, and every skipped position must
// be one where the plain patterns cannot match either.
TEST(LoftEngine, AgreesWithPlainPatternsOnGeneratedCode) {
  CodeGenerator generate(20261216);
  int flagged = 0;
  int with_callee = 0;
  for (int round = 0; round < 3000 && !HasFailure(); ++round) {
    const std::string body = generate.body(1 + round % 9);
    for (const FlaggedParameter& f : expect_same_as_plain_patterns(body, generate.parameters())) {
      ++flagged;
      if (f.callee) ++with_callee;
    }
  }
  EXPECT_GT(flagged, 500);
  EXPECT_GT(with_callee, 150);
}

TEST(LoftEngine, RepeatedNamesAreFlaggedEachTime) {
  const std::vector<std::string_view> names = {"obj", "obj"};
  EXPECT_EQ(describe(find_lofted_parameters("g(obj.x())", names)), "obj -> g; obj -> g; ");
}

}  // namespace
}  // namespace tolvar::testing
