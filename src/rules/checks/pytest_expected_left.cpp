// TOL-006 pytest-expected-left: in test code, an equality assertion with
// the actual value on the left and a literal expected value on the right.
#include "rules/checks.h"
#include "source/syntax_tree.h"
#include "source/text.h"

namespace tolvar {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Consumes a run of ASCII digits from the front; returns how many.
std::size_t skip_digits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && is_ascii_digit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

void skip_sign(std::string_view& text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
}

// The whole text is a floating-point number: a sign, then a decimal mantissa
// with an optional exponent, or inf / infinity / nan in any case.
bool reads_as_number(std::string_view text) {
  skip_sign(text);
  if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity") ||
      equals_ignoring_ascii_case(text, "nan")) {
    return true;
  }
  std::size_t digits = skip_digits(text);
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    digits += skip_digits(text);
  }
  if (digits == 0) return false;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    text.remove_prefix(1);
    skip_sign(text);
    if (skip_digits(text) == 0) return false;
  }
  return text.empty();
}

// A literal: a string, a display or parenthesised value, a number or one of
// the three constant words.
bool is_expected_value(std::string_view operand) {
  constexpr std::string_view LITERAL_OPENERS = "\"'([{";
  if (!operand.empty() && LITERAL_OPENERS.find(operand.front()) != std::string_view::npos) {
    return true;
  }
  return reads_as_number(operand) || operand == "True" || operand == "None" || operand == "False";
}

// A plain name or a call on one, written without spaces.
bool is_actual_value(std::string_view operand) {
  if (operand.empty()) return false;
  const char first = operand.front();
  return (is_ascii_letter(first) || first == '_') && !contains(operand, " ");
}

}  // namespace

void check_pytest_expected_left(const RuleContext& ctx, TSNode assertion) {
  if (!in_test_path(ctx)) return;
  std::string_view rest = node_text(assertion, ctx.source);
  while (rest.starts_with("assert")) rest.remove_prefix(6);
  rest = trim(rest);
  const std::size_t equality = rest.find("==");
  if (equality == std::string_view::npos) return;
  const std::string_view left = trim(rest.substr(0, equality));
  const std::string_view right = trim(rest.substr(equality + 2));
  if (!is_expected_value(right) || !is_actual_value(left)) return;
  emit(ctx, assertion, Rule::PytestExpectedLeft,
       "pytest equality has the actual value on the left");
}

}  // namespace tolvar
