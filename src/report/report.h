// The report: text (with the optional guidance header) or JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/rule_table.h"

namespace tolvar {

inline constexpr std::string_view GUIDANCE_HEADER =
    "tolvar diagnostics\n"
    "Suppress a finding on its line with `# noqa`, or selected codes with\n"
    "`# tolvar: ignore[TOL-003,TOL-010]`. For TOL-003 nested imports, use\n"
    "`# NOTE: reason` immediately above one import or an import group; blank lines\n"
    "do not end that group.\n"
    "\n";

std::string render_text(const std::vector<Diagnostic>& diagnostics, bool include_header);
std::string render_json(const std::vector<Diagnostic>& diagnostics);

// The whole report for the run's flags.
std::string render_report(const std::vector<Diagnostic>& diagnostics, bool json,
                          bool include_header);

// Writes all of `report` to standard output; false when it could not.
bool write_report(std::string_view report);

}  // namespace tolvar
