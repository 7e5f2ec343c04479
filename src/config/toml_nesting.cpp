// A TOML scanner of the few lexical rules that decide nesting: comments,
// the four kinds of strings, table headers, dotted keys, arrays and inline
// tables. Written by hand because the only TOML reader at hand is the one
// that must be protected, and it offers no depth limit for tables.
#include "config/toml_nesting.h"

#include <algorithm>
#include <vector>

namespace tolvar {
namespace {

// An array or inline table that is still open, and the level it sits at.
struct Container {
  bool inline_table;
  std::size_t level;
};

// The position after the string that starts with the quote at `at`. A
// single-line string also ends at a line feed, where the document breaks.
std::size_t skip_string(std::string_view text, std::size_t at) {
  const char quote = text[at];
  const std::string_view triple = quote == '"' ? R"(""")" : "'''";
  const bool multi_line = text.substr(at, 3) == triple;
  std::size_t i = at + (multi_line ? 3 : 1);
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\' && quote == '"') {
      i += 2;
    } else if (c == '\n' && !multi_line) {
      return i;
    } else if (c == quote && !multi_line) {
      return i + 1;
    } else if (c == quote && text.substr(i, 3) == triple) {
      i += 3;
      // Up to two more quotes still belong to the string ("""a""""" is a"").
      for (int extra = 0; extra < 2 && i < text.size() && text[i] == quote; ++extra) ++i;
      return i;
    } else {
      ++i;
    }
  }
  return text.size();
}

std::size_t skip_comment(std::string_view text, std::size_t at) {
  const std::size_t feed = text.find('\n', at);
  return feed == std::string_view::npos ? text.size() : feed;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

class NestingScan {
 public:
  NestingScan(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

  std::size_t run() {
    for (std::size_t i = 0; i < text_.size() && deepest_ <= limit_;) {
      const char c = text_[i];
      if (c == '#') {
        i = skip_comment(text_, i);
      } else if (c == '"' || c == '\'') {
        if (reading_key_) {
          key_parts_ = std::max<std::size_t>(key_parts_, 1);
        } else {
          reach(value_level_);
        }
        i = skip_string(text_, i);
      } else if (reading_key_) {
        i = key_byte(i);
      } else {
        value_byte(c);
        ++i;
      }
    }
    return std::min(deepest_, limit_ + 1);
  }

 private:
  void reach(std::size_t level) { deepest_ = std::max(deepest_, level); }

  // A new line outside arrays starts a key of the current table.
  void start_line() {
    reading_key_ = true;
    key_base_ = table_level_;
    key_parts_ = 0;
  }

  std::size_t key_byte(std::size_t i) {
    const char c = text_[i];
    if (c == '[' && open_.empty() && key_parts_ == 0) return table_header(i);
    if (c == '\n') {
      if (open_.empty()) start_line();
    } else if (c == '.') {
      ++key_parts_;
    } else if (c == '=') {
      reading_key_ = false;
      value_level_ = key_base_ + std::max<std::size_t>(key_parts_, 1);
      reach(value_level_);
    } else if (c == '}') {
      close('}');
    } else if (!is_blank(c) && c != ',') {
      key_parts_ = std::max<std::size_t>(key_parts_, 1);
    }
    return i + 1;
  }

  // [a.b] or [[a.b]]: the keys below it start at its level.
  std::size_t table_header(std::size_t i) {
    const bool array_of_tables = text_.substr(i, 2) == "[[";
    std::size_t parts = 0;
    i += array_of_tables ? 2 : 1;
    while (i < text_.size() && text_[i] != ']' && text_[i] != '\n' && text_[i] != '#') {
      if (text_[i] == '"' || text_[i] == '\'') {
        parts = std::max<std::size_t>(parts, 1);
        i = skip_string(text_, i);
        continue;
      }
      if (text_[i] == '.') {
        ++parts;
      } else if (!is_blank(text_[i])) {
        parts = std::max<std::size_t>(parts, 1);
      }
      ++i;
    }
    while (i < text_.size() && text_[i] == ']') ++i;
    // Once an array of tables is declared, a part of a later header may name
    // it and then stands for two levels, the array and its last table.
    // Telling which parts do would need the keys compared as TOML compares
    // them; counting two for every part keeps the measure an upper bound.
    table_level_ = parts * (seen_array_of_tables_ ? 2 : 1) + (array_of_tables ? 1 : 0);
    seen_array_of_tables_ = seen_array_of_tables_ || array_of_tables;
    reach(table_level_);
    key_base_ = table_level_;
    key_parts_ = 0;
    return i;
  }

  // An array's elements sit one level below it; an empty array adds none.
  void value_byte(char c) {
    if (c == '[') {
      reach(value_level_);
      open_.push_back({false, value_level_});
      ++value_level_;
    } else if (c == '{') {
      reach(value_level_);
      open_.push_back({true, value_level_});
      reading_key_ = true;
      key_base_ = value_level_;
      key_parts_ = 0;
    } else if (c == ',') {
      after_separator();
    } else if (c == ']' || c == '}') {
      close(c);
    } else if (c == '\n') {
      if (open_.empty()) start_line();
    } else if (!is_blank(c)) {
      reach(value_level_);
    }
  }

  // The next element of an array, or the next key of an inline table.
  void after_separator() {
    if (open_.empty()) return;
    const Container& container = open_.back();
    if (container.inline_table) {
      reading_key_ = true;
      key_base_ = container.level;
      key_parts_ = 0;
    } else {
      value_level_ = container.level + 1;
    }
  }

  // The closed container was a value of the one around it, if any.
  void close(char closer) {
    if (open_.empty() || open_.back().inline_table != (closer == '}')) return;
    open_.pop_back();
    reading_key_ = false;
    if (!open_.empty() && !open_.back().inline_table) value_level_ = open_.back().level + 1;
  }

  std::string_view text_;
  std::size_t limit_;
  std::size_t deepest_ = 0;
  std::vector<Container> open_;
  bool reading_key_ = true;
  bool seen_array_of_tables_ = false;
  std::size_t table_level_ = 0;  // of the last table header
  std::size_t key_base_ = 0;     // the level that the key being read starts from
  std::size_t key_parts_ = 0;
  std::size_t value_level_ = 0;  // the level of the value being read
};

}  // namespace

std::size_t toml_nesting_depth(std::string_view text, std::size_t limit) {
  return NestingScan(text, limit).run();
}

}  // namespace tolvar
