#include "report_tool/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "report/output.h"
#include "report_tool/command_line.h"
#include "report_tool/formats.h"
#include "report_tool/input.h"
#include "report_tool/report_reader.h"
#include "report_tool/tolvar_runner.h"

namespace tolvar::report_tool {
namespace {

constexpr int FAILURE = 2;

int fail(const std::string& message) {
  std::cerr << "tolvar-report: " << message << "\n";
  return FAILURE;
}

// The report's text and what it is called in messages; or, when there is
// nothing to convert, the status to end with.
struct Source {
  std::string text;
  std::string name;
  int status = 0;  // tolvar's, when it ran
};

std::variant<Source, int> obtain_report(const Options& options) {
  if (!options.run_tolvar) {
    // Waiting for a report typed at the terminal is never what was meant.
    if (options.report == "-" && ::isatty(STDIN_FILENO) == 1)
      return fail(
          "no report: name a REPORT file, pipe one in, or give tolvar's arguments after --");
    Input input = read_input(options.report);
    const std::string name = options.report == "-" ? "standard input" : options.report;
    if (!input.error.empty()) return fail("cannot read " + name + ": " + input.error);
    return Source{std::move(input.text), name, 0};
  }
  TolvarRun run = run_tolvar(options.tolvar_arguments);
  if (!run.error.empty()) return fail(run.error);
  // A usage error or a crash: tolvar has said why on standard error.
  if (run.report.empty() && run.status != 0) return run.status;
  return Source{std::move(run.report), "tolvar's report", run.status};
}

bool use_color(ColorWhen when, int fd) {
  if (when != ColorWhen::Auto) return when == ColorWhen::Always;
  const char* no_color = std::getenv("NO_COLOR");
  return ::isatty(fd) == 1 && (no_color == nullptr || *no_color == '\0');
}

void write_format(const Options& options, const Findings& findings, int fd, Output& out) {
  SourceLines sources;
  switch (options.format) {
    case Format::Sarif:
      return write_sarif(findings, options.docs_url, sources, out);
    case Format::Github:
      return write_github(findings, sources, out);
    case Format::Gitlab:
      return write_gitlab(findings, sources, out);
    case Format::Junit:
      return write_junit(findings, out);
    case Format::Grouped:
      return write_grouped(findings, use_color(options.color, fd), sources, out);
    case Format::Statistics:
      return write_statistics(findings, out);
  }
}

// Writes to `path` (standard output when empty); the error, or nothing.
std::optional<std::string> write_to(const std::string& path, int flags, const auto& write) {
  const int fd = path.empty() ? STDOUT_FILENO : ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  const std::string name = path.empty() ? "standard output" : path;
  if (fd < 0) return "cannot write " + name + ": " + std::strerror(errno);
  Output out(fd);
  write(fd, out);
  const bool written = out.flush();
  const int write_error = errno;
  if (!path.empty() && ::close(fd) != 0 && written)
    return "cannot write " + name + ": " + std::strerror(errno);
  if (!written) return "cannot write " + name + ": " + std::strerror(write_error);
  return std::nullopt;
}

// GitHub shows this file's Markdown on the run's page.
std::optional<std::string> append_step_summary(const Findings& findings) {
  const char* summary = std::getenv("GITHUB_STEP_SUMMARY");
  if (summary == nullptr || *summary == '\0') return std::nullopt;
  return write_to(summary, O_WRONLY | O_CREAT | O_APPEND,
                  [&](int /*fd*/, Output& out) { write_github_summary(findings, out); });
}

}  // namespace

int run(int argc, char** argv) {
  const auto parsed = parse_command_line(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return early->status;
  const Options& options = std::get<Options>(parsed);

  const auto obtained = obtain_report(options);
  if (const int* status = std::get_if<int>(&obtained)) return *status;
  const Source& source = std::get<Source>(obtained);
  const auto read = read_report(source.text);
  if (const auto* error = std::get_if<ReadError>(&read))
    return fail(source.name + " is not a tolvar JSON report: " + error->reason);
  const Findings& findings = std::get<Findings>(read);

  const auto written =
      write_to(options.output, O_WRONLY | O_CREAT | O_TRUNC,
               [&](int fd, Output& out) { write_format(options, findings, fd, out); });
  if (written) return fail(*written);
  if (options.format == Format::Github) {
    if (const auto summary_error = append_step_summary(findings)) return fail(*summary_error);
  }
  return source.status;
}

}  // namespace tolvar::report_tool
