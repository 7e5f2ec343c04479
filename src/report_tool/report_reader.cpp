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
  FindingsHandler(Findings& findings, std::uint32_t part) : findings_(findings), part_(part) {}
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
  std::string finding_label() const { return "finding " + std::to_string(read_); }
  std::string key_label() const {
    return finding_label() + ": \"" + std::string(KEY_NAMES[static_cast<std::size_t>(key_)]) + "\"";
  }
  bool wrong_value(std::string_view what);
  bool store_string(string_t& value);
  bool rule_texts_match() const;

  Findings& findings_;
  std::uint32_t part_ = 0;
  std::size_t read_ = 0;  // findings of this report so far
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
  findings_.add().part = part_;
  ++read_;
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
                std::string(findings_.list().back().rule->code) + "'s");
  return true;
}

bool FindingsHandler::rule_texts_match() const {
  const RuleInfo& rule = *findings_.list().back().rule;
  return name_ == rule.name && recommendation_ == rule.recommendation;
}

bool FindingsHandler::number_unsigned(number_unsigned_t value) {
  if (depth_ < 2) return wrong_value("a number");
  if (key_ != Key::Line && key_ != Key::Column) return fail(key_label() + " must be a string");
  if (value == 0) return fail(key_label() + " must be at least 1");
  // A position past 32 bits is beyond any file tolvar reads.
  if (value > UINT32_MAX) return fail(key_label() + " is too large");
  Finding& finding = findings_.list().back();
  (key_ == Key::Line ? finding.line : finding.column) = static_cast<std::uint32_t>(value);
  return true;
}

bool FindingsHandler::string(string_t& value) {
  if (depth_ < 2) return wrong_value("a string");
  if (key_ == Key::Line || key_ == Key::Column) return fail(key_label() + " must be a number");
  return store_string(value);
}

bool FindingsHandler::store_string(string_t& value) {
  Finding& finding = findings_.list().back();
  switch (key_) {
    case Key::Path:
      finding.path = findings_.keep(std::move(value));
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
      finding.message = findings_.keep(std::move(value));
      return true;
    case Key::Recommendation:
      recommendation_ = std::move(value);
      return true;
    default:
      return true;
  }
}

// Parses the report from `first` to `last` into `findings`; on an error the
// findings read so far are taken back out.
template <typename Iterator>
std::optional<ReadError> read_into(Iterator first, Iterator last, const Into& into) {
  const std::size_t before = into.findings.size();
  FindingsHandler handler(into.findings, into.part);
  const bool parsed =
      json::sax_parse(first, last, &handler, json::input_format_t::json, true, false);
  if (parsed) return std::nullopt;
  while (into.findings.size() > before) into.findings.remove_last();
  return ReadError{handler.error.empty() ? "not a JSON document" : handler.error};
}

}  // namespace

std::optional<ReadError> read_report(std::string_view text, const Into& into) {
  return read_into(text.begin(), text.end(), into);
}

std::optional<ReadError> read_report(ByteStream& in, const Into& into) {
  return read_into(in.begin(), in.end(), into);
}

std::variant<Findings, ReadError> read_report(std::string_view text) {
  Findings findings;
  if (auto error = read_report(text, Into{findings, 0})) return std::move(*error);
  return findings;
}

}  // namespace tolvar::report_tool
