// Reads a report written by `tolvar --json` back into findings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "report_tool/byte_stream.h"
#include "report_tool/finding.h"

namespace tolvar::report_tool {

struct ReadError {
  std::string reason;  // one line, without the file's name
};

// Where a report's findings go, and the part number they are marked with.
struct Into {
  Findings& findings;
  std::uint32_t part = 0;
};

// Adds the findings of `text` to `into`, or says why `text` is not a tolvar
// JSON report (and adds none): not an array of finding objects, a missing,
// repeated, unknown or mistyped key, a rule code or name that no rule has,
// nesting deeper than a report's, or bad UTF-8. Runs in time linear in the
// text and without recursion.
std::optional<ReadError> read_report(std::string_view text, const Into& into);
// The same, read as it arrives, so that the report is never held whole.
std::optional<ReadError> read_report(ByteStream& in, const Into& into);

// The findings of `text` alone.
std::variant<Findings, ReadError> read_report(std::string_view text);

}  // namespace tolvar::report_tool
