#include "report_tool/read_reports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "report_tool/byte_stream.h"
#include "report_tool/report_reader.h"

namespace tolvar::report_tool {
namespace {

Failure too_large(const std::string& name) {
  return Failure{name + " is larger than 4 GiB, more than any tolvar report"};
}

// A regular file's size is known before a byte is read.
bool known_too_large(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<std::uint64_t>(status.st_size) > MAX_REPORT_SIZE;
}

}  // namespace

std::optional<Failure> read_report_stream(const ReadFrom& from, Findings& findings, bool& empty) {
  if (known_too_large(from.fd)) return too_large(from.name);
  ByteStream stream(from.fd);
  empty = stream.begin() == ByteStream::end();
  const std::optional<ReadError> error = read_report(stream, Into{findings, from.part});
  if (from.drain) stream.drain();
  if (stream.error() != 0) {
    return Failure{"cannot read " + from.name + ": " + std::strerror(stream.error())};
  }
  if (stream.too_large()) return too_large(from.name);
  if (error) return Failure{from.name + " is not a tolvar JSON report: " + error->reason};
  return std::nullopt;
}

std::optional<Failure> read_report_file(const std::string& path, Findings& findings,
                                        std::uint32_t part) {
  if (path == "-") {
    bool empty = false;
    return read_report_stream({STDIN_FILENO, "standard input", part, false}, findings, empty);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure{"cannot read " + path + ": " + std::strerror(errno)};
  bool empty = false;
  std::optional<Failure> error = read_report_stream({fd, path, part, false}, findings, empty);
  ::close(fd);
  return error;
}

}  // namespace tolvar::report_tool
