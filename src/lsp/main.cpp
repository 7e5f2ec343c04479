#include "lsp/serve.h"

int main(int argc, char** argv) { return tolvar::lsp::run_language_server(argc, argv); }
