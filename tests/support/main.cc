// Test entry point shared by every test binary: Mesa is prepared for the leak check before any
// test makes a context (see mesa_pin.h).
#include <gtest/gtest.h>

#include "support/mesa_pin.h"

int main(int argc, char** argv) {
  orvex_test::PrepareMesaForLeakChecks();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
