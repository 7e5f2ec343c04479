// Hostile inputs through the real binary: each must finish, in bounded time
// and memory, with exactly the report that the rules give on the real tree.
#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// Runs the binary inside the temporary tree, so arguments and reported paths stay relative: the
// expected text can say `defs.py:1:1` wherever the directory lies.
RunResult run_in(const TempDir& dir, const std::vector<std::string>& args) {
  RunOptions options;
  options.cwd = dir.path();
  return run_tolvar(args, options);
}

// Reserves the final size first, so even the 50 MB input is built without regrowing the string.
// `times` must not be negative, as the cast would turn it into a huge size.
std::string repeated(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Steps on by one character after each match, so overlapping matches count too: `aa` is found
// twice in `aaa`.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(Hostile, DeepNestingWithoutFindings) {
  TempDir dir;
  dir.write("brackets.py", "x = " + std::string(100000, '[') + std::string(100000, ']') + "\n");
  dir.write("calls.py", "x = " + repeated("f(", 100000) + std::string(100000, ')') + "\n");
  dir.write("lambdas.py", "x = " + repeated("lambda: ", 100000) + "1\n");
  const RunResult result = run_in(dir, {"brackets.py", "calls.py", "lambdas.py"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Nested blocks, each indented one space more than the last. The grammar's
// indentation scanner keeps at most about 250 levels; deeper files parse into
// ERROR nodes, which must be just as harmless.
std::pair<std::string, std::string> nested_blocks(int depth) {
  // With a depth of 2, `defs` holds `def f0(a0):`, then `def f1(a1):` one space in, then the
  // return two spaces in. `ifs` starts one space deeper because its `def g` line already takes
  // column one.
  std::string defs;
  std::string ifs = "def g(x: int | None):\n";
  for (int i = 0; i < depth; ++i) {
    defs += std::string(static_cast<std::size_t>(i), ' ') + "def f" + std::to_string(i) + "(a" +
            std::to_string(i) + "):\n";
    ifs += std::string(static_cast<std::size_t>(i) + 1, ' ') + "if x is None:\n";
  }
  // Only the outermost parameter is queried, and from the innermost body, so the one expected
  // TOL-002 depends on following `a0` through every level.
  defs += std::string(static_cast<std::size_t>(depth), ' ') + "return a0.b()\n";
  ifs += std::string(static_cast<std::size_t>(depth) + 1, ' ') + "pass\n";
  return {defs, ifs};
}

TEST(Hostile, DeeplyNestedBlocksAreAnalysedAtEveryLevel) {
  TempDir dir;
  const int depth = 250;
  const auto [defs, ifs] = nested_blocks(depth);
  dir.write("defs.py", defs);
  dir.write("ifs.py", ifs);
  const RunResult result = run_in(dir, {"defs.py", "ifs.py"});
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
            "defs.py:1:1: TOL-002 - parameter `a0` is only queried once; loft its queried value "
            "into the caller [warning]");
  EXPECT_EQ(count_of(result.out, ": TOL-002 - "), 1u);
  EXPECT_EQ(count_of(result.out, ": TOL-011 - "), static_cast<std::size_t>(depth));
  EXPECT_NE(result.out.find("ifs.py:251:251: TOL-011 - "), std::string::npos);
  EXPECT_EQ(result.status, 0);
}

TEST(Hostile, BlocksNestedBeyondTheGrammarFinish) {
  TempDir dir;
  const auto [defs, ifs] = nested_blocks(5000);
  dir.write("defs.py", defs);
  dir.write("ifs.py", ifs);
  const RunResult result = run_in(dir, {"defs.py", "ifs.py"});
  // Standard output is not compared here; the test asks for an empty error stream and status 0,
  // which warnings alone do not change.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(Hostile, TenMegabyteLineAndTenThousandParameters) {
  TempDir dir;
  std::string line = "def f(obj, other):\n    return [";
  // `obj` is queried in each of the 500000 list elements, all on one line, so it is far from the
  // single query that TOL-002 reports.
  for (int i = 0; i < 500000; ++i) line.append("g").append(std::to_string(i)).append("(obj.v()), ");
  dir.write("line.py", line + "]\n");
  std::string params;
  std::string body;
  for (int i = 0; i < 10000; ++i) {
    const std::string number = std::to_string(i);
    params.append(i ? ", p" : "p").append(number);
    body.append(i ? " + p" : "p").append(number).append(".x()");
  }
  dir.write("params.py",
            "def f(" + params + "):\n    \"\"\"*p1* *p9999*\"\"\"\n    return " + body + "\n");
  const RunResult result = run_in(dir, {"line.py", "params.py"});
  EXPECT_EQ(count_of(result.out, "line.py:"), 0u);
  std::string names = "`p0`";
  // The expected list goes from p0 to p2 and ends with p9998: p1 and p9999, the two names in the
  // docstring, are absent from the TOL-002 message.
  for (int i = 2; i < 9999; ++i) {
    names.append(i == 9998 ? ", and `p" : ", `p").append(std::to_string(i)).append("`");
  }
  EXPECT_EQ(result.out,
            "params.py:1:1: TOL-002 - parameters " + names +
                " are only queried once; loft their queried values into the caller [warning]\n"
                "  recommendation: Pass the queried value instead of the complex object when the "
                "object is not otherwise used.\n"
                "params.py:2:5: TOL-004 - MkDocs parameter references use backticks, not "
                "asterisks [warning]\n"
                "  recommendation: Use the configured docstring markup for parameters mentioned "
                "in the summary.\n");
  EXPECT_EQ(result.status, 0);
}

TEST(Hostile, FiftyMegabyteFile) {
  TempDir dir;
  const std::string function =
      "def find(items, key) -> str:\n"
      "    for item in items:\n"
      "        if item == key:\n"
      "            return item\n"
      "    assert items\n"
      "    return ''\n\n";
  // One copy is 132 bytes, so the division gives 378787 and the added one makes 378788 copies,
  // 50000016 bytes: just past fifty million. Each copy is expected to yield one TOL-009 and one
  // TOL-010.
  const int copies = static_cast<int>(50'000'000 / function.size()) + 1;
  dir.write("big.py", repeated(function, copies));
  const RunResult result = run_in(dir, {"--json", "big.py"});
  EXPECT_EQ(count_of(result.out, "\"code\": \"TOL-009\""), static_cast<std::size_t>(copies));
  EXPECT_EQ(count_of(result.out, "\"code\": \"TOL-010\""), static_cast<std::size_t>(copies));
  EXPECT_EQ(result.status, 2);
}

TEST(Hostile, OddBytesFollowTheRealTree) {
  TempDir dir;
  // The explicit length of 19 keeps the text after the NUL, where a plain C string would end.
  dir.write("nul.py", std::string("assert x\0\nassert y\n", 19));
  // The literal is split because a hex escape takes in all hex digits that follow: the `a` of
  // `assert` would otherwise join the last byte. The mark's three bytes are counted, so the
  // finding stands at column 4.
  dir.write("bom.py",
            "\xEF\xBB\xBF"
            "assert x\n");
  dir.write("cr.py", "x = 1\rassert y\r\rassert z");
  dir.write("crlf.py", "x = 1\r\nassert y\r\n");
  // The files are passed in another order than the report lists them: the expected output runs by
  // path, from `bom.py` to `nul.py`.
  const RunResult result = run_in(dir, {"nul.py", "bom.py", "cr.py", "crlf.py"});
  const std::string tail =
      ": TOL-010 - assert is used outside test code [error]\n"
      "  recommendation: Raise an explicit exception instead of assert in non-test code.\n";
  // A NUL byte puts the first statement in an ERROR node whose "assert" is
  // an identifier; a lone carriage return does not end a line.
  EXPECT_EQ(result.out,
            "bom.py:1:4" + tail + "cr.py:1:7" + tail + "crlf.py:2:1" + tail + "nul.py:2:1" + tail);
  EXPECT_EQ(result.status, 2);
}

TEST(Hostile, TwentyThousandSmallFiles) {
  TempDir dir;
  for (int i = 0; i < 20000; ++i) {
    // The remainder spreads the files over 100 directories of 200 each: `d0` gets m0, m100, m200
    // and so on.
    dir.write("tree/d" + std::to_string(i % 100) + "/m" + std::to_string(i) + ".py", "assert x\n");
  }
  const RunResult result = run_in(dir, {"tree"});
  EXPECT_EQ(count_of(result.out, ": TOL-010 - "), 20000u);
  EXPECT_EQ(result.out.substr(0, result.out.find(':')), "tree/d0/m0.py");
  EXPECT_EQ(result.status, 2);
}

}  // namespace
}  // namespace tolvar::testing
