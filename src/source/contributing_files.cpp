#include "source/contributing_files.h"

#include <numeric>

#include "source/discovery.h"
#include "source/file_io.h"
#include "source/name_search.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// Each round reads every file not parsed yet again. Chains of models that
// run through more files than this are rare; the files left then are
// parsed whole, so the cost stays below one read per round plus the one
// parse of every file that reading everything would take.
constexpr int kSearchRounds = 4;

void add_file_records(ModelClosure& closure, std::string_view text) {
  const auto tree = parse_source(text);
  if (!tree) return;
  ProjectRecords records;
  collect_classes_and_aliases(root_node(*tree), text, records);
  add_records(closure, records);
}

// One round: parses the files that hold a searched name (all of them when
// `names` is null) and returns the files left unparsed.
std::vector<std::size_t> search_round(ModelClosure& closure, const std::vector<std::size_t>& files,
                                      const NameSearch* names, const ReadExtraFile& read) {
  std::vector<std::size_t> unparsed;
  std::string text;
  for (const std::size_t index : files) {
    if (!read(index, text)) continue;
    if (names != nullptr && !holds_any_name(*names, text)) {
      unparsed.push_back(index);
    } else if (is_valid_utf8(text)) {
      add_file_records(closure, text);
    }
  }
  return unparsed;
}

}  // namespace

void close_over_extra_files(ModelClosure& closure, std::size_t count, const ReadExtraFile& read) {
  std::vector<std::size_t> unparsed(count);
  std::iota(unparsed.begin(), unparsed.end(), std::size_t{0});
  // The Qt model bases are searched once, the members as they join.
  std::vector<std::string_view> names(QT_MODEL_BASES.begin(), QT_MODEL_BASES.end());
  names.insert(names.end(), closure.joined.begin(), closure.joined.end());
  for (int round = 1; !unparsed.empty() && !names.empty(); ++round) {
    const std::size_t searched = closure.joined.size();
    if (round > kSearchRounds) {
      search_round(closure, unparsed, nullptr, read);
      return;
    }
    const NameSearch search = make_name_search(names);
    unparsed = search_round(closure, unparsed, &search, read);
    names.assign(closure.joined.begin() + static_cast<std::ptrdiff_t>(searched),
                 closure.joined.end());
  }
}

void close_over_import_roots(ModelClosure& closure, const std::vector<std::string>& roots) {
  std::vector<std::string> paths;
  for (const std::string& root : roots) {
    for (std::string& path : collect_python_files(root)) paths.push_back(std::move(path));
  }
  close_over_extra_files(closure, paths.size(), [&](std::size_t index, std::string& text) {
    FileContent content = read_whole_file(paths[index], MAX_SOURCE_SIZE);
    if (content.failure != ReadFailure::None) return false;
    text = std::move(content.bytes);
    return true;
  });
}

}  // namespace tolvar
