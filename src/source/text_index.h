// Where fixed texts occur in one file, found on first use. Checks that ask
// whether a node's text holds some needle would otherwise search the text of
// every nested node again (calls inside calls, functions inside functions,
// if statements inside if statements): with the positions at hand each
// question is a binary search, and the whole file is searched once per needle.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tolvar {

class TextIndex {
 public:
  explicit TextIndex(std::string_view text) : text_(text) {}

  // Whether `needle` (not empty) lies entirely inside the bytes [start, end):
  // the same answer as searching the text between them.
  bool occurs_within(std::string_view needle, std::size_t start, std::size_t end);

  // The start of every occurrence of `needle` that lies entirely inside
  // [start, end), overlapping occurrences included, in order.
  std::span<const std::uint32_t> positions_within(std::string_view needle, std::size_t start,
                                                  std::size_t end);

  // Whether `before` followed by `needle` lies entirely inside [start, end).
  // The texts of that length standing before the needle in the range are
  // gathered once per range and length, so asking for many names (one per
  // widget of a function) costs one lookup each.
  bool occurs_before(std::string_view before, std::string_view needle, std::size_t start,
                     std::size_t end);

  // The first byte of the line that holds byte `at`, and the line feed that
  // ends it (the text's size for the last line), found without reading the
  // line: long lines cost nothing here.
  std::size_t line_start(std::size_t at);
  std::size_t line_end(std::size_t at);

 private:
  const std::vector<std::uint32_t>& positions_of(std::string_view needle);

  std::string_view text_;
  // Few needles per run, so a flat list searched by text. The position lists
  // move with their buffers when the list grows, so spans stay valid.
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> found_;
  using Preceding = std::tuple<std::string, std::size_t, std::size_t, std::size_t>;
  std::map<Preceding, std::unordered_set<std::string_view>> preceding_;
};

}  // namespace tolvar
