// tolvar-report from its arguments to its exit status.
#pragma once

namespace tolvar::report_tool {

int run(int argc, char** argv);

}  // namespace tolvar::report_tool
