// libFuzzer target: bytes as a tolvar JSON report through tolvar-report's
// reader and every writer. A report that reads must give JSON that parses in
// the JSON forms, and a finding line per finding in the github form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "report/output.h"
#include "report_tool/formats.h"
#include "report_tool/merge.h"
#include "report_tool/report_reader.h"

namespace {

using namespace tolvar;
using namespace tolvar::report_tool;

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

template <typename Write>
std::string written(const Write& write) {
  std::string text;
  Output out(text);
  write(out);
  return text;
}

void check_writers(Findings& findings) {
  merge_in_order(findings);
  SourceLines sources;
  const std::string sarif =
      written([&](Output& out) { write_sarif(findings, "https://x/rules", sources, out); });
  if (!nlohmann::json::accept(sarif)) broken("SARIF is JSON");
  const std::string gitlab = written([&](Output& out) { write_gitlab(findings, sources, out); });
  if (!nlohmann::json::accept(gitlab)) broken("GitLab code quality is JSON");
  const std::string github = written([&](Output& out) { write_github(findings, sources, out); });
  std::size_t lines = 0;
  for (const char byte : github) lines += byte == '\n' ? 1 : 0;
  if (lines != findings.size()) broken("one workflow command line per finding");
  written([&](Output& out) { write_github_summary(findings, out); });
  written([&](Output& out) { write_junit(findings, out); });
  written([&](Output& out) { write_grouped(findings, true, sources, out); });
  written([&](Output& out) { write_statistics(findings, out); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read_findings = read_report(text);
  if (auto* findings = std::get_if<Findings>(&read_findings)) check_writers(*findings);
  return 0;
}
