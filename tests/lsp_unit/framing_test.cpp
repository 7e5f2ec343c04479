#include "lsp/framing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tolvar::lsp {
namespace {

// A pipe whose writer the test holds; inputs stay below what a pipe buffers.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
  ~Pipe() {
    close_writer();
    ::close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int reader() const { return fds_[0]; }
  int writer() const { return fds_[1]; }
  void write(std::string_view bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// What next() gives, as one line: "message <body>", "skipped", "end" or "broken".
std::string next_of(MessageReader& reader) {
  std::string body;
  std::string error;
  switch (reader.next(body, error)) {
    case ReadResult::Message:
      return "message " + body;
    case ReadResult::Skipped:
      return error.empty() ? "skipped without a reason" : "skipped";
    case ReadResult::End:
      return "end";
    case ReadResult::Broken:
      return error.empty() ? "broken without a reason" : "broken";
  }
  return "?";
}

// Everything the reader gives for an input that then ends.
std::vector<std::string> read_all(std::string_view input) {
  Pipe pipe;
  pipe.write(input);
  pipe.close_writer();
  MessageReader reader(pipe.reader());
  std::vector<std::string> results;
  for (;;) {
    results.push_back(next_of(reader));
    if (results.back() == "end" || results.back().starts_with("broken")) return results;
  }
}

using Results = std::vector<std::string>;

struct FramingCase {
  const char* what;
  std::string input;
  Results results;
};

TEST(Framing, Inputs) {
  const FramingCase cases[] = {
      {"no input", "", {"end"}},
      {"two messages in one write",
       "Content-Length: 2\r\n\r\n{}Content-Length: 7\r\n\r\n{\"a\":1}",
       {"message {}", "message {\"a\":1}", "end"}},
      {"an empty body", "Content-Length: 0\r\n\r\n", {"message ", "end"}},
      {"a body's length counts bytes",
       "Content-Length: 4\r\n\r\n\"\xC3\xA9\"",
       {"message \"\xC3\xA9\"", "end"}},
      {"header names in any case, an extra header",
       "content-LENGTH: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[]",
       {"message []", "end"}},
      {"Content-Type first, spaces around the value",
       "Content-Type: x\r\nCONTENT-LENGTH:   2  \r\n\r\n[]",
       {"message []", "end"}},
      {"no Content-Length",
       "Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {"skipped", "message {}", "end"}},
      {"a length that is no number",
       "Content-Length: abc\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {"skipped", "message {}", "end"}},
      {"a negative length",
       "Content-Length: -1\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {"skipped", "message {}", "end"}},
      {"a length with trailing junk",
       "Content-Length: 2x\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {"skipped", "message {}", "end"}},
      {"an empty length",
       "Content-Length:\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {"skipped", "message {}", "end"}},
      {"a header line without a colon",
       "Content-Length: 2\r\nnonsense\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {"skipped", "message {}", "end"}},
      {"the input ends inside a body",
       "Content-Length: 2\r\n\r\n{}Content-Length: 10\r\n\r\nabc",
       {"message {}", "broken"}},
      {"the input ends inside a header block", "Content-Length: 10\r\n", {"broken"}},
      {"a body too large to take, then the end",
       "Content-Length: 99999999999\r\n\r\nabc",
       {"skipped", "broken"}},
  };
  for (const FramingCase& c : cases) {
    EXPECT_EQ(read_all(c.input), c.results) << c.what;
  }
}

TEST(Framing, ReadyWhenAWholeMessageIsBuffered) {
  Pipe pipe;
  MessageReader reader(pipe.reader());
  EXPECT_FALSE(reader.ready());
  pipe.write("Content-Length: 2\r\n\r\n{}Content-Length: 2\r\n\r\n[]Content-Length: 5\r\n\r\n[1,");
  EXPECT_TRUE(reader.ready());
  EXPECT_EQ(next_of(reader), "message {}");
  // The pipe is empty now: only the buffer holds the next message.
  EXPECT_TRUE(reader.ready());
  EXPECT_EQ(next_of(reader), "message []");
  EXPECT_FALSE(reader.ready());  // half a message
  pipe.write("2]");
  EXPECT_TRUE(reader.ready());
  EXPECT_EQ(next_of(reader), "message [1,2]");
  EXPECT_FALSE(reader.ready());
  pipe.close_writer();
  EXPECT_TRUE(reader.ready());
  EXPECT_EQ(next_of(reader), "end");
}

std::string written_by(std::string_view body) {
  Pipe pipe;
  EXPECT_TRUE(write_message(pipe.writer(), body));
  pipe.close_writer();
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = ::read(pipe.reader(), chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, got);
  return bytes;
}

TEST(Framing, WriteMessageFramesTheBody) {
  EXPECT_EQ(written_by("{\"a\":1}"), "Content-Length: 7\r\n\r\n{\"a\":1}");
  EXPECT_EQ(written_by(""), "Content-Length: 0\r\n\r\n");
  EXPECT_EQ(written_by("\"\xF0\x9F\x98\x80\""), "Content-Length: 6\r\n\r\n\"\xF0\x9F\x98\x80\"");
  // What one side writes, the other reads back.
  const std::string body(30000, 'x');
  EXPECT_EQ(read_all(written_by(body)), (Results{"message " + body, "end"}));
}

}  // namespace
}  // namespace tolvar::lsp
