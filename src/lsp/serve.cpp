#include "lsp/serve.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "lsp/framing.h"
#include "lsp/memory_guard.h"
#include "lsp/uri.h"
#include "version.h"

namespace tolvar::lsp {
namespace {

constexpr std::size_t MAX_KEPT_BODY = std::size_t{1} << 20;

bool send_all(Outbox& outgoing, int output) {
  bool sent = true;
  for (const std::string& message : outgoing) sent = sent && write_message(output, message);
  outgoing.clear();
  return sent;
}

// The installed rule reference, beside the program: PREFIX/share/doc/tolvar;
// none when the program's own path cannot be had (no /proc), since a link
// relative to nothing would lead nowhere.
std::string installed_rule_reference() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed || !program.is_absolute()) return {};
  const std::filesystem::path reference =
      (program.parent_path() / "../share/doc/tolvar/rules.md").lexically_normal();
  return uri_from_path(reference.native());
}

}  // namespace

int serve(Server& server, int input, int output) {
  MessageReader reader(input);
  Outbox outgoing;
  std::string body;
  std::string error;
  for (;;) {
    if (server.has_work() && !reader.ready()) {
      server.work(outgoing);
    } else {
      switch (reader.next(body, error)) {
        case ReadResult::Message:
          server.handle(body, outgoing);
          if (body.capacity() > MAX_KEPT_BODY) std::string().swap(body);  // a whole document
          break;
        case ReadResult::Skipped:
          send(outgoing, error_response(nullptr, ErrorCode::ParseError, error));
          break;
        case ReadResult::End:
          return server.shut_down() ? 0 : 1;
        case ReadResult::Broken:
          std::fprintf(stderr, "tolvar-lsp: %s\n", error.c_str());
          return 1;
      }
    }
    if (!send_all(outgoing, output)) return 1;  // the client has gone
    if (const auto status = server.exit_status()) return *status;
  }
}

int run_language_server(int argc, const char* const* argv) {
  CLI::App app("tolvar-lsp: tolvar's findings in the editor, over the Language Server Protocol");
  app.set_version_flag("--version", "tolvar-lsp " + std::string(VERSION));
  bool stdio = true;
  app.add_flag("--stdio", stdio, "Speak on standard input and output (the only way; the default)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    return app.exit(failure) == 0 ? 0 : 2;  // --help and --version, or a usage error
  }
  // A client that goes away makes writes fail, not the process end.
  std::signal(SIGPIPE, SIG_IGN);
  install_memory_guard();
  Server server(
      ServerOptions{.follow_client_root = true, .default_docs_url = installed_rule_reference()});
  return serve(server, STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace tolvar::lsp
