// Test entry point shared by every test binary: Mesa is prepared for the leak check before any
// test makes a context, and under the sanitizers the leak check runs when the tests are done,
// before the process starts to exit (see mesa_pin.h).
#include <gtest/gtest.h>

#include "support/mesa_pin.h"

int main(int argc, char** argv) {
  orvex_test::PrepareMesaForLeakChecks();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  orvex_test::CheckLeaksNow();
  return result;
}
