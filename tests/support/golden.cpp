#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "support/run_binary.h"

namespace tolvar::testing {

bool updating_golden() {
  const char* update = std::getenv("TOLVAR_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

void expect_golden(const std::string& actual, const std::string& expected_file) {
  const std::string path = std::string(TOLVAR_FIXTURES) + "/" + expected_file;
  if (updating_golden()) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, read_file(path)) << "TOLVAR_UPDATE_GOLDEN=1 rewrites " << path;
}

}  // namespace tolvar::testing
