// libFuzzer target: the bytes of a configuration file through the UTF-8
// check, the nesting measure and the TOML reader, which the analysis target
// never reaches (it hands the rules text that is already valid UTF-8).
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <toml++/toml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/toml_nesting.h"
#include "reference/toml_tree_depth.h"
#include "source/text.h"

namespace {

using namespace tolvar;

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

// PCRE2's own check of its subjects, an implementation of UTF-8 validity
// independent of ours: an empty pattern matches any valid subject.
bool pcre2_accepts_utf8(std::string_view bytes) {
  static pcre2_code* const empty = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(""), 0, PCRE2_UTF, &error, &offset, nullptr);
  }();
  static pcre2_match_data* const data = pcre2_match_data_create(1, nullptr);
  return pcre2_match(empty, reinterpret_cast<PCRE2_SPTR>(bytes.data()), bytes.size(), 0, 0, data,
                     nullptr) > 0;
}

void check_utf8(std::string_view bytes) {
  const bool valid = is_valid_utf8(bytes);
  if (valid != pcre2_accepts_utf8(bytes)) broken("is_valid_utf8 agrees with PCRE2");
  const std::string text = to_text_lossy(bytes);
  if (!is_valid_utf8(text)) broken("the lossy conversion gives valid UTF-8");
  if (valid != (text == bytes)) broken("the lossy conversion changes exactly the invalid input");
}

// The measure may only ever overstate the depth of the tree the reader
// builds: understating it would let a document through that exhausts the
// stack.
void check_nesting(std::string_view bytes) {
  const std::size_t measured = toml_nesting_depth(bytes);
  if (measured > MAX_TOML_NESTING + 1) broken("the measure stops just past the limit");
  if (measured > MAX_TOML_NESTING || !is_valid_utf8(bytes)) return;
  try {
    const toml::table document = toml::parse(bytes);
    if (toml_tree_depth(document) > measured) broken("the measure is at least the tree's depth");
  } catch (const toml::parse_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_utf8(bytes);
  check_nesting(bytes);
  if (parse_config_text(bytes) != parse_config_text(bytes)) broken("same document, same result");
  return 0;
}
