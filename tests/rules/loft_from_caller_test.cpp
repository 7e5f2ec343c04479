// TOL-002 loft-from-caller on snippets: reported shapes, messages, Unicode
// word characters and the private exemption.
#include <gtest/gtest.h>

#include "support/analyse.h"

namespace tolvar::testing {
namespace {

std::string tol002(std::string_view source, bool skip_private = true) {
  SnippetOptions options;
  options.config.tol002_skip_private_definitions = skip_private;
  return findings_of("TOL-002", source, options);
}

TEST(LoftFromCaller, MessagesNameParametersAndCallee) {
  const struct {
    std::string source;
    std::string expected;
  } cases[] = {
      {"def f(obj):\n    return obj.value()\n",
       "1:1 TOL-002 parameter `obj` is only queried once; loft its queried value into the "
       "caller\n"},
      {"def f(obj):\n    return compute(obj.value())\n",
       "1:1 TOL-002 parameter `obj` is only queried once; loft its queried value to "
       "`compute`\n"},
      {"def f(a, b, c):\n    return a.x() + b.y() * c.z()\n",
       "1:1 TOL-002 parameters `a`, `b`, and `c` are only queried once; loft their queried "
       "values into the caller\n"},
      // Both callees agree: the single-callee form with plural words.
      {"def f(a, b):\n    return g(a.x(), b.y())\n",
       "1:1 TOL-002 parameters `a` and `b` are only queried once; loft their queried values "
       "to `g`\n"},
      // One callee missing, or two different callees: the caller form.
      {"def f(a, b):\n    g(a.x())\n    return b.y()\n",
       "1:1 TOL-002 parameters `a` and `b` are only queried once; loft their queried values "
       "into the caller\n"},
      {"def f(a, b):\n    g(a.x())\n    h(b.y())\n",
       "1:1 TOL-002 parameters `a` and `b` are only queried once; loft their queried values "
       "into the caller\n"},
      // Through a local: the first call whose first argument is the local.
      {"def f(obj):\n    v = obj.value()\n    log(w, v)\n    return compute( v )\n",
       "1:1 TOL-002 parameter `obj` is only queried once; loft its queried value to "
       "`compute`\n"},
      // Any call earlier on the line counts, even the one that is not the receiver.
      {"class C:\n    def m(self, obj, this):\n        print(x); y = obj.value()\n"
       "        return this.z()\n",
       "2:5 TOL-002 parameters `obj` and `this` are only queried once; loft their queried "
       "values into the caller\n"},
      {"def f(*, obj: Thing = None, n: int):\n    return n.bit_length() + obj.get()\n",
       "1:1 TOL-002 parameters `obj` and `n` are only queried once; loft their queried values "
       "into the caller\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(tol002(c.source), c.expected) << c.source;
}

TEST(LoftFromCaller, NearMissesStaySilent) {
  const std::string silent[] = {
      "def f(obj):\n    return obj.value()  # obj\n",
      "def f(obj):\n    log('obj')\n    return obj.value()\n",
      "def f(obj):\n    return obj.value\n",
      "def f(obj):\n    return obj.a() + obj.b()\n",
      "def f(self):\n    return self.value()\n",
      "def f(cls):\n    return cls.make()\n",
      // The default keeps the whole text as the name.
      "def f(obj=None):\n    return obj.value()\n",
      // The name is matched in the body only, and as a whole word.
      "def f(obj) -> obj.T:\n    return myobj.value()\n",
      "def f(obj):\n    return obj_.value()\n",
      "def f(obj):\n    pass\n",
      "def f():\n    return obj.value()\n",
      "def f(obj):\n",
  };
  for (const std::string& source : silent) EXPECT_EQ(tol002(source), "") << source;
}

// Word characters are Unicode's: letters and other alphabetic characters,
// marks, decimal digits, connector punctuation, ZWJ and ZWNJ; not other
// numbers such as fractions and superscripts.
TEST(LoftFromCaller, WordCharactersAreUnicodes) {
  const std::string caller = " is only queried once; loft its queried value into the caller\n";
  const struct {
    std::string source;
    std::string expected;
  } cases[] = {
      // Names that end in a combining mark or a Devanagari vowel sign.
      {"def f(cafe\u0301):\n    return cafe\u0301.value()\n",
       "1:1 TOL-002 parameter `cafe\u0301`" + caller},
      {"def f(\u0915\u093F):\n    return \u0915\u093F.value()\n",
       "1:1 TOL-002 parameter `\u0915\u093F`" + caller},
      {"def f(obj):\n    return compute\u0301(obj.value())\n",
       "1:1 TOL-002 parameter `obj` is only queried once; loft its queried value to "
       "`compute\u0301`\n"},
      // Before "obj" in a comment: a word character hides the mention, any
      // other character leaves obj a whole word mentioned a second time.
      {"def f(obj):\n    return obj.value()  # \u0903obj\n",
       "1:1 TOL-002 parameter `obj`" + caller},
      {"def f(obj):\n    return obj.value()  # \u200Dobj \u200Cobj\n",
       "1:1 TOL-002 parameter `obj`" + caller},
      {"def f(obj):\n    return obj.value()  # \U0001D400obj \u203Fobj \u0663obj\n",
       "1:1 TOL-002 parameter `obj`" + caller},
      {"def f(obj):\n    return obj.value()  # \u00BDobj\n", ""},
      {"def f(obj):\n    return obj.value()  # \u00B2obj\n", ""},
      {"def f(obj):\n    return obj.value()  # obj\u00B9\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tol002(c.source), c.expected) << c.source;
}

TEST(LoftFromCaller, PrivateDefinitionsAreExemptUnlessConfigured) {
  const struct {
    std::string source;
    int line;
  } cases[] = {
      {"def _load(obj):\n    return obj.value()\n", 1},
      {"class C:\n    def __init__(self, obj):\n        obj.value()\n", 2},
      {"class _Impl:\n    class Inner:\n        def m(self, obj):\n            obj.value()\n", 3},
      {"class _Impl:\n    def m(self):\n        def inner(obj):\n            obj.value()\n", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tol002(c.source, true), "") << c.source;
    EXPECT_NE(tol002(c.source, false).find(std::to_string(c.line) + ":"), std::string::npos)
        << c.source;
  }
  // A private enclosing function does not exempt a public nested one.
  EXPECT_EQ(tol002("def _outer():\n    def inner(obj):\n        obj.value()\n"),
            "2:5 TOL-002 parameter `obj` is only queried once; loft its queried value into the "
            "caller\n");
}

}  // namespace
}  // namespace tolvar::testing
