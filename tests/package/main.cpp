// The tests of the package and of ./dev's set-up. Status 77 when every case was skipped, for
// CTest to show the test as skipped rather than passed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const auto& tests = *testing::UnitTest::GetInstance();
  return status == 0 && tests.test_to_run_count() > 0 &&
                 tests.skipped_test_count() == tests.test_to_run_count()
             ? 77
             : status;
}
