// Golden files: expected output kept under tests/fixtures, compared byte for
// byte, and rewritten from the programs when TOLVAR_UPDATE_GOLDEN=1 is set.
#pragma once

#include <string>

namespace tolvar::testing {

// True when TOLVAR_UPDATE_GOLDEN=1: the golden files are being rewritten.
bool updating_golden();

// Compares `actual` with the fixture file `expected_file` (relative to
// tests/fixtures), or rewrites that file with it when updating (review the
// diff before committing it). The calling test's name holds "Golden", so
// that `ctest -R Golden` reaches it; a test named otherwise fails.
void expect_golden(const std::string& actual, const std::string& expected_file);

}  // namespace tolvar::testing
