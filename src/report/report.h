// The report of a run's ordered findings: text (with the optional guidance
// header) or JSON, written as it is produced.
#pragma once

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

void write_report(const std::vector<Diagnostic>& findings, ReportForm form, Output& out);

// Writes the report to standard output; false when it could not be written
// (errno tells why).
bool write_report_to_standard_output(const std::vector<Diagnostic>& findings, ReportForm form);

}  // namespace tolvar
