// The floor that tolvar is measured against: discover and read the same
// files, then parse each one once with the same tree-sitter build, and do
// nothing else.
#include <cstdio>
#include <string>
#include <vector>

#include "source/discovery.h"
#include "source/syntax_tree.h"

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    for (std::string& path : tolvar::collect_python_files(argv[i]))
      paths.push_back(std::move(path));
  }
  const auto files = tolvar::read_source_files(paths, tolvar::ReadFailures::Ignore);
  std::size_t nodes_seen = 0;
  for (const auto& file : files) {
    const auto tree = tolvar::parse_source(file.text);
    if (tree) nodes_seen += ts_node_child_count(tolvar::root_node(*tree));
  }
  // Printing the count keeps the parses from being optimised away.
  std::fprintf(stderr, "%zu files, %zu top-level nodes\n", files.size(), nodes_seen);
  return 0;
}
