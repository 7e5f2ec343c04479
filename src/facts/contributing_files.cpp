#include "facts/contributing_files.h"

#include <numeric>

#include "facts/name_search.h"
#include "source/discovery.h"
#include "source/file_io.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

// Each round reads every file not parsed yet again. Chains of models that
// run through more files than this are rare; the files left then are
// parsed whole, so the cost stays below one read per round plus the one
// parse of every file that reading everything would take.
constexpr int kSearchRounds = 4;

void add_file_records(ModelClosure& closure, ExtraFileSearch& search, std::string_view text) {
  const auto tree = parse_source(text);
  if (!tree) return;
  ProjectRecords records;
  collect_classes_and_aliases(root_node(*tree), text, records);
  add_records(closure, records);
  auto& parsed = search.parsed;
  parsed.classes.insert(parsed.classes.end(), std::make_move_iterator(records.classes.begin()),
                        std::make_move_iterator(records.classes.end()));
  parsed.aliases.insert(parsed.aliases.end(), std::make_move_iterator(records.aliases.begin()),
                        std::make_move_iterator(records.aliases.end()));
}

// One round: parses the unparsed files that hold a searched name (all of
// them when `names` is null); the others stay unparsed.
void search_round(ModelClosure& closure, ExtraFileSearch& search, const NameSearch* names,
                  const ReadExtraFile& read) {
  std::vector<std::size_t> unparsed;
  std::string text;
  for (const std::size_t index : search.unparsed) {
    if (!read(index, text)) continue;
    if (names != nullptr && !holds_any_name(*names, text)) {
      unparsed.push_back(index);
    } else if (is_valid_utf8(text)) {
      add_file_records(closure, search, text);
    }
  }
  search.unparsed = std::move(unparsed);
}

// The names the unparsed files have not been searched for: the Qt model
// bases and every member of the closure.
std::vector<std::string_view> names_to_search(const ModelClosure& closure,
                                              const ExtraFileSearch& search,
                                              std::size_t from_joined) {
  std::vector<std::string_view> names;
  if (from_joined == 0) names.assign(QT_MODEL_BASES.begin(), QT_MODEL_BASES.end());
  names.insert(names.end(), closure.joined.begin() + static_cast<std::ptrdiff_t>(from_joined),
               closure.joined.end());
  std::erase_if(names, [&](std::string_view name) { return search.searched.contains(name); });
  return names;
}

}  // namespace

void close_over_extra_files(ModelClosure& closure, ExtraFileSearch& search, std::size_t count,
                            const ReadExtraFile& read) {
  if (!search.started) {
    search.unparsed.resize(count);
    std::iota(search.unparsed.begin(), search.unparsed.end(), std::size_t{0});
    search.started = true;
  }
  add_records(closure, search.parsed);
  // The Qt model bases and the members known now, then the members as they join.
  std::vector<std::string_view> names = names_to_search(closure, search, 0);
  for (int round = 1; !search.unparsed.empty() && !names.empty(); ++round) {
    const std::size_t searched = closure.joined.size();
    if (round > kSearchRounds) {
      search_round(closure, search, nullptr, read);
      return;
    }
    const NameSearch name_search = make_name_search(names);
    for (const std::string_view name : names) search.searched.emplace(name);
    search_round(closure, search, &name_search, read);
    names = names_to_search(closure, search, searched);
  }
}

void close_over_import_roots(ModelClosure& closure, const std::vector<std::string>& roots) {
  ImportRootSearch search;
  close_over_import_roots(closure, search, roots);
}

void close_over_import_roots(ModelClosure& closure, ImportRootSearch& search,
                             const std::vector<std::string>& roots) {
  if (!search.search.started) {
    for (const std::string& root : roots) {
      for (std::string& path : collect_python_files(root)) search.paths.push_back(std::move(path));
    }
  }
  const auto& paths = search.paths;
  close_over_extra_files(closure, search.search, paths.size(),
                         [&](std::size_t index, std::string& text) {
                           FileContent content = read_whole_file(paths[index], MAX_SOURCE_SIZE);
                           if (content.failure != ReadFailure::None) return false;
                           text = std::move(content.bytes);
                           return true;
                         });
}

}  // namespace tolvar
