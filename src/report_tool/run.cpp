#include "report_tool/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>

#include "report/output.h"
#include "report_tool/command_line.h"
#include "report_tool/formats.h"
#include "report_tool/merge.h"
#include "report_tool/read_reports.h"
#include "report_tool/tolvar_parts.h"
#include "report_tool/tolvar_runner.h"

namespace tolvar::report_tool {
namespace {

constexpr int FAILURE = 2;

int fail(const std::string& message) {
  std::cerr << "tolvar-report: " << message << "\n";
  return FAILURE;
}

// The findings to convert, or the status to end with when there are none
// to convert; after a run of tolvar, its status.
struct Obtained {
  std::optional<int> end_status;
  int status = 0;
};

Obtained read_given_reports(const Options& options, Findings& findings) {
  // Waiting for a report typed at the terminal is never what was meant.
  const bool reads_stdin =
      std::find(options.reports.begin(), options.reports.end(), "-") != options.reports.end();
  if (reads_stdin && ::isatty(STDIN_FILENO) == 1)
    return {
        fail("no report: name a REPORT file, pipe one in, or give tolvar's arguments after --")};
  for (std::size_t part = 0; part < options.reports.size(); ++part) {
    const auto error =
        read_report_file(options.reports[part], findings, static_cast<std::uint32_t>(part));
    if (error) return {fail(error->reason)};
  }
  return {};
}

// Starts every run at once, then reads their reports in turn: a run that
// finishes early waits on its pipe while the others work.
Obtained run_tolvars(const std::vector<TolvarCall>& calls, Findings& findings) {
  std::vector<TolvarProcess> processes;
  for (const TolvarCall& call : calls) {
    processes.push_back(start_tolvar(call.arguments, call.environment));
    if (!processes.back().error.empty()) break;
  }
  Obtained obtained;
  std::optional<Failure> error;
  for (std::size_t part = 0; part < processes.size(); ++part) {
    TolvarProcess& tolvar = processes[part];
    if (!tolvar.error.empty()) {
      if (!error) error = Failure{tolvar.error};
      continue;
    }
    bool empty = false;
    const auto read_error = read_report_stream(
        {tolvar.report_fd, "tolvar's report", static_cast<std::uint32_t>(part), true}, findings,
        empty);
    const int status = finish_tolvar(tolvar);
    // A usage error or a crash: tolvar has said why on standard error.
    if (empty && status != 0 && !obtained.end_status) obtained.end_status = status;
    if (read_error && !error) error = read_error;
    obtained.status = std::max(obtained.status, status);
  }
  if (obtained.end_status) return obtained;
  if (error) return {fail(error->reason)};
  return obtained;
}

Obtained run_tolvar_arguments(const Options& options, Findings& findings) {
  auto planned = plan_tolvar_runs(options.tolvar_arguments, options.jobs);
  if (const int* status = std::get_if<int>(&planned)) return {*status};
  return run_tolvars(std::get<std::vector<TolvarCall>>(planned), findings);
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
    case Format::Json:
      return write_tolvar_json(findings, out);
    case Format::Text:
      return write_tolvar_text(findings, out);
  }
}

// A file to write, opened before anything is written, so that an error
// leaves every output unwritten.
struct Target {
  int fd = -1;
  std::string name;
  std::string error;
};

Target open_target(const std::string& path, int flags) {
  if (path.empty()) return {STDOUT_FILENO, "standard output", {}};
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return {-1, path, "cannot write " + path + ": " + std::strerror(errno)};
  return {fd, path, {}};
}

// Writes through `target` and closes it; the error, or nothing.
std::optional<Failure> write_and_close(const Target& target, const auto& write) {
  Output out(target.fd);
  write(out);
  bool written = out.flush();
  int error = out.error();
  if (target.fd != STDOUT_FILENO && ::close(target.fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return Failure{"cannot write " + target.name + ": " + std::strerror(error)};
  return std::nullopt;
}

// GitHub shows this file's Markdown on the run's page.
Target step_summary(const Options& options) {
  const char* summary = std::getenv("GITHUB_STEP_SUMMARY");
  if (options.format != Format::Github || summary == nullptr || *summary == '\0') return {};
  return open_target(summary, O_WRONLY | O_CREAT | O_APPEND);
}

int write_outputs(const Options& options, const Findings& findings) {
  const Target output = open_target(options.output, O_WRONLY | O_CREAT | O_TRUNC);
  if (!output.error.empty()) return fail(output.error);
  const Target summary = step_summary(options);
  if (!summary.error.empty()) {
    if (output.fd != STDOUT_FILENO) ::close(output.fd);
    return fail(summary.error);
  }
  auto error = write_and_close(
      output, [&](Output& out) { write_format(options, findings, output.fd, out); });
  if (summary.fd >= 0) {
    const auto summary_error =
        write_and_close(summary, [&](Output& out) { write_github_summary(findings, out); });
    if (!error) error = summary_error;
  }
  return error ? fail(error->reason) : 0;
}

int run_checked(int argc, char** argv) {
  const auto parsed = parse_command_line(argc, argv);
  if (const auto* early = std::get_if<EarlyExit>(&parsed)) return early->status;
  const Options& options = std::get<Options>(parsed);

  Findings findings;
  const Obtained obtained = options.run_tolvar ? run_tolvar_arguments(options, findings)
                                               : read_given_reports(options, findings);
  if (obtained.end_status) return *obtained.end_status;
  merge_in_order(findings);
  const int written = write_outputs(options, findings);
  return written != 0 ? written : obtained.status;
}

}  // namespace

int run(int argc, char** argv) {
  // A report of millions of findings, or a hostile one, must end in one
  // line, never in an abort.
  try {
    return run_checked(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
}

}  // namespace tolvar::report_tool
