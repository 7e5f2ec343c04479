// Fingerprints that follow a finding while the code around it moves.
#pragma once

#include <string>
#include <vector>

#include "report_tool/finding.h"
#include "report_tool/source_lines.h"

namespace tolvar::report_tool {

// One fingerprint per finding, 16 hexadecimal digits, unique within the
// report: a hash of the path, the rule, the message and the finding's line
// with its white space removed (the line number when the line cannot be
// read), then the finding's ordinal among those with the same hash. Moving
// code up or down keeps it; editing the line changes it.
std::vector<std::string> fingerprints(const Findings& findings, SourceLines& sources);

}  // namespace tolvar::report_tool
