// Test entry point of the Windows build's test programs (run under Wine): no Mesa to prepare
// and no sanitizer to run, so only the tests themselves.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
