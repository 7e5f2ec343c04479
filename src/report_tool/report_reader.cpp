#include "report_tool/report_reader.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace tolvar::report_tool {
namespace {

using json = nlohmann::json;

// The keys of a finding object, in the order tolvar writes them.
enum class Key : std::uint8_t { Path, Line, Column, Code, Name, Severity, Message, Recommendation };
constexpr std::array<std::string_view, 8> KEY_NAMES = {
    "path", "line", "column", "code", "name", "severity", "message", "recommendation"};

std::optional<Key> key_of(std::string_view name) {
  for (std::size_t i = 0; i < KEY_NAMES.size(); ++i) {
    if (KEY_NAMES[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

const RuleInfo* rule_of_code(std::string_view code) {
  for (const RuleInfo& rule : RULE_TABLE) {
    if (rule.code == code) return &rule;
  }
  return nullptr;
}

// nlohmann's messages start with an identifier in brackets that means
// nothing to a user: "[json.exception.parse_error.101] parse error at ...".
std::string without_identifier(std::string_view what) {
  const std::size_t end = what.find("] ");
  if (what.starts_with('[') && end != std::string_view::npos) what.remove_prefix(end + 2);
  return std::string(what);
}

// Builds findings straight from nlohmann's SAX events. The events arrive
// without recursion, and nesting past a report's depth of two (the array,
// a finding) is refused at once, so no input can exhaust the stack.
class FindingsHandler : public json::json_sax_t {
 public:
  Findings findings;
  std::string error;

  bool null() override { return wrong_value("null"); }
  bool boolean(bool /*value*/) override { return wrong_value("a boolean"); }
  bool number_integer(number_integer_t /*value*/) override {
    return wrong_value("a negative number");
  }
  bool number_unsigned(number_unsigned_t value) override;
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
    return wrong_value("a fraction");
  }
  bool string(string_t& value) override;
  bool binary(binary_t& /*value*/) override { return wrong_value("binary data"); }
  bool start_object(std::size_t /*size*/) override;
  bool key(string_t& name) override;
  bool end_object() override;
  bool start_array(std::size_t /*size*/) override;
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& problem) override {
    if (error.empty()) error = without_identifier(problem.what());
    return false;
  }

 private:
  bool fail(std::string reason) {
    error = std::move(reason);
    return false;
  }
  std::string finding_label() const { return "finding " + std::to_string(findings.size()); }
  std::string key_label() const {
    return finding_label() + ": \"" + std::string(KEY_NAMES[static_cast<std::size_t>(key_)]) + "\"";
  }
  bool wrong_value(std::string_view what);
  bool store_string(string_t& value);
  bool rule_texts_match() const;

  int depth_ = 0;
  Key key_ = Key::Path;
  unsigned seen_ = 0;
  std::string name_;
  std::string recommendation_;
};

bool FindingsHandler::wrong_value(std::string_view what) {
  if (depth_ < 2) return fail("expected an array of finding objects, found " + std::string(what));
  return fail(key_label() + " is " + std::string(what));
}

bool FindingsHandler::start_array(std::size_t /*size*/) {
  if (depth_ != 0) return wrong_value("an array");
  ++depth_;
  return true;
}

bool FindingsHandler::start_object(std::size_t /*size*/) {
  if (depth_ != 1) return wrong_value("an object");
  ++depth_;
  findings.emplace_back();
  seen_ = 0;
  return true;
}

bool FindingsHandler::key(string_t& name) {
  const std::optional<Key> key = key_of(name);
  if (!key) return fail(finding_label() + ": unknown key \"" + name + "\"");
  key_ = *key;
  const unsigned bit = 1U << static_cast<unsigned>(key_);
  if ((seen_ & bit) != 0) return fail(key_label() + " appears twice");
  seen_ |= bit;
  return true;
}

bool FindingsHandler::end_object() {
  --depth_;
  for (std::size_t i = 0; i < KEY_NAMES.size(); ++i) {
    if ((seen_ & (1U << i)) == 0)
      return fail(finding_label() + ": \"" + std::string(KEY_NAMES[i]) + "\" is missing");
  }
  if (!rule_texts_match())
    return fail(finding_label() + ": name or recommendation differs from rule " +
                std::string(findings.back().rule->code) + "'s");
  return true;
}

bool FindingsHandler::rule_texts_match() const {
  const RuleInfo& rule = *findings.back().rule;
  return name_ == rule.name && recommendation_ == rule.recommendation;
}

bool FindingsHandler::number_unsigned(number_unsigned_t value) {
  if (depth_ < 2) return wrong_value("a number");
  if (key_ != Key::Line && key_ != Key::Column) return fail(key_label() + " must be a string");
  if (value == 0) return fail(key_label() + " must be at least 1");
  Finding& finding = findings.back();
  (key_ == Key::Line ? finding.line : finding.column) = value;
  return true;
}

bool FindingsHandler::string(string_t& value) {
  if (depth_ < 2) return wrong_value("a string");
  if (key_ == Key::Line || key_ == Key::Column) return fail(key_label() + " must be a number");
  return store_string(value);
}

bool FindingsHandler::store_string(string_t& value) {
  Finding& finding = findings.back();
  switch (key_) {
    case Key::Path:
      finding.path = std::move(value);
      return true;
    case Key::Code:
      finding.rule = rule_of_code(value);
      return finding.rule != nullptr || fail(key_label() + " is no rule's code");
    case Key::Name:
      name_ = std::move(value);
      return true;
    case Key::Severity:
      finding.severity = value == "error" ? Severity::Error : Severity::Warning;
      return value == "error" || value == "warning" ||
             fail(key_label() + " must be \"error\" or \"warning\"");
    case Key::Message:
      finding.message = std::move(value);
      return true;
    case Key::Recommendation:
      recommendation_ = std::move(value);
      return true;
    default:
      return true;
  }
}

}  // namespace

std::variant<Findings, ReadError> read_report(std::string_view text) {
  FindingsHandler handler;
  const bool parsed =
      json::sax_parse(text.begin(), text.end(), &handler, json::input_format_t::json, true, false);
  if (!parsed) {
    return ReadError{handler.error.empty() ? "not a JSON document" : handler.error};
  }
  return std::move(handler.findings);
}

}  // namespace tolvar::report_tool
