// tolvar's own report forms, through tolvar's own writer, so that a merged
// report reads as one run's.
#include "report/report.h"
#include "report_tool/formats.h"

namespace tolvar::report_tool {
namespace {

void write_form(const Findings& findings, ReportForm form, Output& out) {
  ReportWriter writer(form, out);
  for (const Finding& finding : findings) {
    writer.add({finding.path, finding.line, finding.column, finding.rule->rule, finding.severity,
                finding.message});
  }
  writer.finish();
}

}  // namespace

void write_tolvar_json(const Findings& findings, Output& out) {
  write_form(findings, ReportForm::Json, out);
}

void write_tolvar_text(const Findings& findings, Output& out) {
  write_form(findings, ReportForm::Text, out);
}

}  // namespace tolvar::report_tool
