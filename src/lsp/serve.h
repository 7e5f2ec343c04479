// The server's loop over standard input and output.
#pragma once

#include "lsp/server.h"

namespace tolvar::lsp {

// Serves until the client sends exit or the input ends; the exit status.
int serve(Server& server, int input, int output);

// The tolvar-lsp program: its options, then the loop on stdin and stdout.
int run_language_server(int argc, const char* const* argv);

}  // namespace tolvar::lsp
