#include "report/report.h"

#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>

namespace tolvar {

std::string render_text(const std::vector<Diagnostic>& diagnostics, bool include_header) {
  std::string out;
  if (include_header) out.append(GUIDANCE_HEADER);
  for (const Diagnostic& d : diagnostics) {
    out.append(d.path).append(":").append(std::to_string(d.line)).append(":");
    out.append(std::to_string(d.column)).append(": ").append(d.code).append(" - ");
    out.append(d.message).append(" [").append(severity_text(d.severity)).append("]\n");
    out.append("  recommendation: ").append(d.recommendation).append("\n");
  }
  return out;
}

std::string render_json(const std::vector<Diagnostic>& diagnostics) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const Diagnostic& d : diagnostics) {
    nlohmann::ordered_json object;
    object["path"] = d.path;
    object["line"] = d.line;
    object["column"] = d.column;
    object["code"] = d.code;
    object["name"] = d.name;
    object["severity"] = severity_text(d.severity);
    object["message"] = d.message;
    object["recommendation"] = d.recommendation;
    array.push_back(std::move(object));
  }
  // Every text is valid UTF-8 (paths were converted), so replacing is only a
  // guard against throwing from inside the report.
  return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string render_report(const std::vector<Diagnostic>& diagnostics, bool json,
                          bool include_header) {
  return json ? render_json(diagnostics) : render_text(diagnostics, include_header);
}

bool write_report(std::string_view report) {
  while (!report.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, report.data(), report.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    report.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tolvar
