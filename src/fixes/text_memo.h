// What the fix engine and its generators work out once for a whole text
// (its line index, the module as the statement move sees it) and reuse for
// each of the text's findings. It
// belongs to the text's snapshot, so it goes with the text; a moved or
// copied memo starts empty, since what it holds may point into the bytes of
// the text it was made for.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace tolvar {

class TextMemo {
 public:
  TextMemo() = default;
  TextMemo(const TextMemo& /*other*/) {}
  TextMemo(TextMemo&& /*other*/) noexcept {}
  TextMemo& operator=(const TextMemo& other) {
    if (this != &other) slots_.clear();
    return *this;
  }
  TextMemo& operator=(TextMemo&& /*other*/) noexcept {
    slots_.clear();
    return *this;
  }
  ~TextMemo() = default;

  // The value of type T kept for the text, made by `make()` on first use.
  template <typename T, typename Make>
  T& get(Make&& make) {
    for (const Slot& slot : slots_) {
      if (slot.key == &KEY<T>) return *static_cast<T*>(slot.value.get());
    }
    auto value = std::make_shared<T>(std::forward<Make>(make)());
    T& kept = *value;
    slots_.push_back({&KEY<T>, std::move(value)});
    return kept;
  }

 private:
  // One address per type: the key of its slot.
  template <typename T>
  static constexpr char KEY = 0;

  struct Slot {
    const void* key;
    std::shared_ptr<void> value;
  };
  std::vector<Slot> slots_;
};

}  // namespace tolvar
