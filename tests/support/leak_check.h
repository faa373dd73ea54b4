// leak_check.h - the fixture that proves no library block outlives a test: it counts the live
// blocks of the library's allocator when the test begins and when it ends, and turns the
// allocation-failure seam off at the end so that no later test inherits it.
#pragma once

#include <gtest/gtest.h>

#include "core/core.h"

namespace orvex::test {

// Every test ends with as many live library blocks as it began with, and with the allocation
// seam off. Derived fixtures make what they need after calling SetUp and give it back before
// calling TearDown.
class LeakCheckedTest : public ::testing::Test {
 protected:
  void SetUp() override { before_ = orvex::LiveAllocationCount(); }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(orvex::LiveAllocationCount(), before_) << "library blocks leaked";
  }

  long before_ = 0;  // live blocks when the test began
};

}  // namespace orvex::test
