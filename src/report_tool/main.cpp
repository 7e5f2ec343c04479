#include "report_tool/run.h"

int main(int argc, char** argv) { return tolvar::report_tool::run(argc, argv); }
