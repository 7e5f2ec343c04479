#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "support/run_binary.h"

namespace tolvar::testing {
namespace {

// The refresh runs the tests whose name holds "Golden" (ctest -R Golden): a
// golden file compared by a test named otherwise would never be rewritten.
bool reached_by_refresh() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return true;
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  return name.find("Golden") != std::string::npos;
}

}  // namespace

bool updating_golden() {
  const char* update = std::getenv("TOLVAR_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

void expect_golden(const std::string& actual, const std::string& expected_file) {
  EXPECT_TRUE(reached_by_refresh()) << "name the test with Golden, so that "
                                       "TOLVAR_UPDATE_GOLDEN=1 ctest -R Golden rewrites "
                                    << expected_file;
  const std::string path = std::string(TOLVAR_FIXTURES) + "/" + expected_file;
  if (updating_golden()) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, read_file(path)) << "TOLVAR_UPDATE_GOLDEN=1 rewrites " << path;
}

}  // namespace tolvar::testing
