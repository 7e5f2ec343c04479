#include "reference/report_text.h"

namespace tolvar {

std::string render_report(const std::vector<Diagnostic>& findings, ReportForm form) {
  std::string text;
  Output out(text);
  write_report(findings, form, out);
  return text;
}

}  // namespace tolvar
