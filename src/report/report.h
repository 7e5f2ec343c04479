// The report of a run's ordered findings: text (with the optional guidance
// header) or JSON, written as it is produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/output.h"
#include "rules/diagnostic.h"

namespace tolvar {

enum class ReportForm : std::uint8_t { Text, TextWithHeader, Json };

inline constexpr std::string_view GUIDANCE_HEADER =
    "tolvar diagnostics\n"
    "Suppress a finding on its line with `# noqa`, or selected codes with\n"
    "`# tolvar: ignore[TOL-003,TOL-010]`. For TOL-003 nested imports, use\n"
    "`# NOTE: reason` immediately above one import or an import group; blank lines\n"
    "do not end that group.\n"
    "\n";

// One finding as the report writes it. tolvar-report's findings, read back
// from a report, carry the severity that the report gave them.
struct ReportEntry {
  std::string_view path;
  std::uint32_t line;
  std::uint32_t column;
  Rule rule;
  Severity severity;
  std::string_view message;
};

// The one writer of both forms, entry by entry, for tolvar and for
// tolvar-report's own forms, so that a merged report reads as one run's.
class ReportWriter {
 public:
  // Writes the guidance header when the form has one.
  ReportWriter(ReportForm form, Output& out);
  void add(const ReportEntry& entry);
  // Closes the JSON array ("[]" when nothing was added).
  void finish();

 private:
  ReportForm form_;
  Output& out_;
  std::size_t count_ = 0;
  // A file's findings come together and share one path, quoted once.
  std::string last_path_;
  std::string quoted_path_;
};

void write_report(const std::vector<Diagnostic>& findings, ReportForm form, Output& out);

// Writes the report to standard output; false when it could not be written
// (errno tells why).
bool write_report_to_standard_output(const std::vector<Diagnostic>& findings, ReportForm form);

}  // namespace tolvar
