#include "cli/run.h"

int main(int argc, char** argv) { return tolvar::run(argc, argv); }
