#include "report_tool/fingerprint.h"

#include "report_tool/paths.h"

namespace tolvar::report_tool {
namespace {

// FNV-1a, 64 bits: a fingerprint needs a stable, well-spread hash, not a
// cryptographic one, and no Debian library is worth a dependency for it.
class Hash {
 public:
  void add(std::string_view bytes) {
    for (const char byte : bytes) {
      value_ ^= static_cast<unsigned char>(byte);
      value_ *= 0x100000001b3ULL;
    }
    value_ ^= 0xFF;  // a separator no UTF-8 text holds
    value_ *= 0x100000001b3ULL;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

bool is_space(char byte) { return byte == ' ' || byte == '\t' || byte == '\f' || byte == '\v'; }

std::string without_spaces(std::string_view text) {
  std::string kept;
  for (const char byte : text) {
    if (!is_space(byte)) kept += byte;
  }
  return kept;
}

std::string hex16(std::uint64_t value) {
  constexpr char HEX[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = HEX[value & 0xF];
  return text;
}

}  // namespace

std::string Fingerprints::of(const Finding& finding, std::optional<std::string_view> line) {
  if (finding.path != path_) {
    path_ = finding.path;
    seen_.clear();
  }
  Hash hash;
  hash.add(repository_path(finding.path));
  hash.add(finding.rule->code);
  hash.add(finding.message);
  hash.add(line ? without_spaces(*line) : std::to_string(finding.line));
  const std::uint64_t ordinal = seen_[hash.value()]++;
  hash.add(std::to_string(ordinal));
  return hex16(hash.value());
}

}  // namespace tolvar::report_tool
