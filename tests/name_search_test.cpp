// The byte search for names: any name anywhere counts, nothing else does.
#include "facts/name_search.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

TEST(NameSearch, FindsAnyNameAnywhereAsBytes) {
  const struct {
    std::vector<std::string_view> names;
    std::string_view text;
    bool found;
  } cases[] = {
      {{"Model"}, "class M(BaseModelX): pass", true},   // inside a longer word
      {{"Model"}, "class M(Mode): pass\nModel", true},  // at the very end
      {{"Model"}, "Mode", false},
      {{"Model"}, "", false},
      {{"Mod1", "Model", "Modem"}, "Mode", false},  // names sharing a key
      {{"Mod1", "Model", "Modem"}, "xMod1", true},
      {{"Modem", "Model"}, "a Model", true},
      {{"Modem", "Model"}, "a Modex", false},
      {{"x"}, "", false},  // one-byte names
      {{"x", "Qt"}, "Q t x", true},
      {{"\xC3\xA9t\xC3\xA9"}, "class \xC3\xA9t\xC3\xA9(A)", true},  // bytes, not letters
      {{"\xFF\x01"}, "a\xFF\x01", true},
      {{""}, "", true},  // the empty name is in every text
      {{}, "anything", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holds_any_name(make_name_search(c.names), c.text), c.found) << c.text;
  }
}

}  // namespace
}  // namespace tolvar
