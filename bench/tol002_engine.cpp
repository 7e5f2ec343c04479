// Times the loft-from-caller matching alone on each file's first function:
// the parameter names and body text are taken as the rule takes them, and
// find_lofted_parameters runs RUNS times. Prints the median in milliseconds.
// Usage: tol002_engine RUNS FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/parameter_patterns.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace {

// Reads the bytes unchanged, so the body size printed later counts them as they are on disk. A
// file that cannot be opened gives an empty string.
std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void time_file(const char* path, int runs) {
  using namespace tolvar;
  // Must outlive the names and the body text below, which are views rather than copies.
  const std::string source = read_file(path);
  const auto tree = parse_source(source);
  // Looks at the first named node only: a file that opens with an import has no parameters there
  // and is reported as having no function.
  const auto function = tree ? named_child(root_node(*tree), 0) : std::nullopt;
  const auto parameters = function ? field_child(*function, "parameters") : std::nullopt;
  const auto body = function ? field_child(*function, "body") : std::nullopt;
  if (!parameters || !body) {
    std::printf("%-40s no function\n", path);
    return;
  }
  std::vector<std::string_view> names;
  for_each_named_child(*parameters, [&](TSNode parameter) {
    const std::string_view text = node_text(parameter, source);
    // Cuts the annotation off: "x: int = 3" becomes "x". Without a colon, find gives npos and
    // substr keeps the whole text.
    const std::string_view name = trim(text.substr(0, text.find(':')));
    if (!name.empty() && name != "self" && name != "cls") names.push_back(name);
  });
  const std::string_view body_text = node_text(*body, source);
  std::vector<double> times;
  std::size_t flagged = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // Only this call lies between the clock readings; parsing and name collection are already
    // done.
    flagged = find_lofted_parameters(body_text, names).size();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  // For an even number of runs this takes the upper middle: of 4 sorted times, the third.
  std::printf("%-32s %9zu %7zu %8zu %11.2f\n", path, body_text.size(), names.size(), flagged,
              times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tol002_engine RUNS FILE...\n");
    return 2;
  }
  // atoi gives 0 for text that is no number; at least one run keeps the median's index valid.
  const int runs = std::max(1, std::atoi(argv[1]));
  std::printf("%-32s %9s %7s %8s %11s\n", "case", "body", "params", "flagged", "median_ms");
  for (int i = 2; i < argc; ++i) time_file(argv[i], runs);
}
