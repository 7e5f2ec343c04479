// The findings of tolvar JSON reports, as tolvar-report reads them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rules/rule_table.h"

namespace tolvar::report_tool {

struct Finding {
  std::string_view path;  // as tolvar wrote it, relative to the directory it ran in
  std::string_view message;
  const RuleInfo* rule = nullptr;
  std::uint32_t line = 0;
  std::uint32_t column = 0;  // bytes from 1, as tolvar counts them
  Severity severity = Severity::Warning;
  std::uint32_t part = 0;  // which of the merged reports it came from
};

// The findings with the texts they point into. A report repeats its paths
// and most of its messages, so each distinct text is held once: memory
// stays a small part of the report's size.
class Findings {
 public:
  Findings() = default;
  Findings(Findings&&) = default;
  Findings& operator=(Findings&&) = default;
  // Copies would point into the other's texts.
  Findings(const Findings&) = delete;
  Findings& operator=(const Findings&) = delete;

  // The held copy of `text`.
  std::string_view keep(std::string&& text) { return *texts_.insert(std::move(text)).first; }
  Finding& add() { return list_.emplace_back(); }
  void remove_last() { list_.pop_back(); }

  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  const Finding& at(std::size_t index) const { return list_.at(index); }
  const Finding& operator[](std::size_t index) const { return list_[index]; }
  std::vector<Finding>::const_iterator begin() const { return list_.begin(); }
  std::vector<Finding>::const_iterator end() const { return list_.end(); }
  std::vector<Finding>& list() { return list_; }

 private:
  std::vector<Finding> list_;
  // Nodes never move, so the views stay valid as the set grows.
  std::unordered_set<std::string> texts_;
};

}  // namespace tolvar::report_tool
