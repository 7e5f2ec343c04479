/*
 * Turns the `requires-python` text of the nearest pyproject.toml into one major and minor pair.
 * Discovery reads the file, the document step parses the TOML and takes the string, and the
 * specifier step splits that at commas and combines the bounds of the clauses. Each stage hands an
 * empty optional up when it fails, so callers see no difference between a broken file and one
 * without a bound.
 */
#include "config/python_target.h"

#include <toml++/toml.h>

#include <charconv>
#include <cstdint>
#include <new>
#include <string>

#include "config/config.h"
#include "config/toml_nesting.h"
#include "source/file_io.h"
#include "source/text.h"

namespace tolvar {
namespace {

constexpr std::uint64_t MAX_PYPROJECT_SIZE = std::uint64_t{1} << 20;

// The digit check comes first because from_chars alone would accept a minus sign. Empty text and a
// value too large for int both give nothing.
std::optional<int> number(std::string_view digits) {
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc{} || at != end) return std::nullopt;
  return value;
}

// A specifier's version: major, optional minor, and any further release
// parts, `.*` or pre/post/dev suffix of the last part left unread.
std::optional<PythonVersion> release_of(std::string_view version) {
  const std::size_t dot = version.find('.');
  const auto major = number(version.substr(0, dot));
  if (!major) return std::nullopt;
  if (dot == std::string_view::npos) return PythonVersion{*major, 0};
  std::string_view rest = version.substr(dot + 1);
  const std::size_t digits = rest.find_first_not_of("0123456789");
  // No digit follows the dot: `3.*` reads as 3.0, while `3.` and `3.x` are rejected. With digits,
  // `3.9rc1` gives 3.9.
  if (rest.substr(0, digits).empty()) {
    return rest == "*" ? std::optional(PythonVersion{*major, 0}) : std::nullopt;
  }
  const auto minor = number(rest.substr(0, digits));
  if (!minor) return std::nullopt;
  return PythonVersion{*major, *minor};
}

// The lower bound one clause sets: nothing for `<`, `<=`, `!=`; false
// when the clause does not read as a specifier.
bool read_clause(std::string_view clause, std::optional<PythonVersion>& lower) {
  // The first match wins, so a longer operator has to stand before its own prefix: with `<` ahead
  // of `<=`, the version of `<=3.9` would start with `=` and fail to read.
  constexpr std::string_view OPERATORS[] = {"===", "~=", "==", "!=", "<=", ">=", "<", ">"};
  for (const std::string_view op : OPERATORS) {
    if (!clause.starts_with(op)) continue;
    const auto version = release_of(trim(clause.substr(op.size())));
    // Checked before the operator is considered, so an unreadable upper bound or exclusion also
    // rejects the whole set.
    if (!version) return false;
    if (op != "!=" && op != "<" && op != "<=") lower = version;
    return true;
  }
  return false;
}

}  // namespace

std::optional<PythonVersion> parse_python_version(std::string_view text) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto major = number(text.substr(0, dot));
  // A second dot fails here as a non-digit, so `3.9.1` is refused.
  const auto minor = number(text.substr(dot + 1));
  if (!major || !minor) return std::nullopt;
  return PythonVersion{*major, *minor};
}

std::optional<PythonVersion> oldest_admitted(std::string_view requires_python) {
  std::optional<PythonVersion> oldest;
  for (std::size_t start = 0;;) {
    const std::size_t comma = requires_python.find(',', start);
    std::optional<PythonVersion> lower;
    if (!read_clause(trim(requires_python.substr(start, comma - start)), lower)) {
      return std::nullopt;
    }
    // All clauses must hold at once, so the highest lower bound wins: `>=3.7,>=3.9` gives 3.9. An
    // empty clause, as after a trailing comma, matches no operator and discards the set.
    if (lower && (!oldest || *oldest < *lower)) oldest = lower;
    if (comma == std::string_view::npos) return oldest;
    start = comma + 1;
  }
}

std::optional<PythonVersion> target_in_pyproject(std::string_view document) {
  if (!is_valid_utf8(document) || toml_nesting_depth(document) > MAX_TOML_NESTING) {
    return std::nullopt;
  }
  try {
    const toml::table table = toml::parse(document);
    // A missing table, a missing key or a value that is not a string all leave this empty.
    const auto requires_python = table["project"]["requires-python"].value<std::string>();
    if (!requires_python) return std::nullopt;
    return oldest_admitted(*requires_python);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<PythonVersion> discover_python_target() {
  try {
    // Only the nearest file counts: when it states no usable bound, the search does not go on to a
    // higher folder.
    const auto file = nearest_file_upwards("pyproject.toml");
    if (!file) return std::nullopt;
    const FileContent content = read_whole_file(*file, MAX_PYPROJECT_SIZE);
    if (content.failure != ReadFailure::None) return std::nullopt;
    return target_in_pyproject(content.bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace tolvar
