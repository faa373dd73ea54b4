// The C hosts' context handles under allocation failure: whichever allocation of
// ztCreateRenderContext or ztCreateSharedRenderContext fails, no handle is given, the result
// names the failure, and nothing is left behind (no block, no context, no current controller).
// What the functions do on live, null and destroyed handles is tested from C, in
// test_context_c.c.
#include <gtest/gtest.h>

#include "core/core.h"
#include "platform/platform.h"
#include "platform/winsys.h"

namespace {

namespace win = orvex::win;

constexpr int kSide = 32;
constexpr int kMaxAllocations = 200;

bool Created(int result) { return result == ZT_CONTEXT_ACCELERATED || result == ZT_CONTEXT_NOT_ACCELERATED; }

class ContextHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ztCreateOffscreenWindow(kSide, kSide);
    second_ = ztCreateOffscreenWindow(kSide, kSide);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(second_, nullptr);
    withWindows_ = orvex::LiveAllocationCount();
  }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    ztDestroyOffscreenWindow(second_);
    ztDestroyOffscreenWindow(window_);
  }

  // Nothing of a failed or destroyed context remains.
  void ExpectNothingLeft(int n) {
    EXPECT_EQ(orvex::LiveAllocationCount(), withWindows_) << "allocation " << n;
    EXPECT_EQ(win::LiveContextCount(), 0) << "allocation " << n;
    EXPECT_EQ(orvex::CurrentController(), nullptr) << "allocation " << n;
  }

  HWND window_ = nullptr;
  HWND second_ = nullptr;
  long withWindows_ = 0;
};

TEST_F(ContextHandleTest, EveryAllocationFailureOfACreationLeavesNothing) {
  bool created = false;
  for (int n = 1; n <= kMaxAllocations && !created; ++n) {
    int result = 0;
    orvex::FailAllocationAfter(n);
    ztRenderContextD* context = ztCreateRenderContext(window_, nullptr, &result);
    orvex::FailAllocationAfter(0);
    created = context != nullptr;
    if (created) {
      EXPECT_TRUE(Created(result)) << result;
      EXPECT_EQ(ztDestroyRenderContext(context), ZT_OK);
    } else {
      // The handle's own record is the first allocation; the class's codes follow.
      if (n == 1) {
        EXPECT_EQ(result, ZT_ERR_ALLOC);
      }
      EXPECT_TRUE(result == ZT_ERR_ALLOC || result == ZT_ERR_CTX_CONTROLLER || result == ZT_ERR_CTX_CREATE)
          << "allocation " << n << ": " << result;
    }
    ExpectNothingLeft(n);
  }
  EXPECT_TRUE(created);
}

TEST_F(ContextHandleTest, EveryAllocationFailureOfASharedCreationLeavesTheOwnerWhole) {
  int result = 0;
  ztRenderContextD* owner = ztCreateRenderContext(window_, nullptr, &result);
  ASSERT_NE(owner, nullptr) << result;
  const long withOwner = orvex::LiveAllocationCount();
  bool created = false;
  for (int n = 1; n <= kMaxAllocations && !created; ++n) {
    orvex::FailAllocationAfter(n);
    ztRenderContextD* shared = ztCreateSharedRenderContext(owner, second_, &result);
    orvex::FailAllocationAfter(0);
    created = shared != nullptr;
    if (created) {
      EXPECT_EQ(result, ZT_OK);
      EXPECT_EQ(ztDestroyRenderContext(shared), ZT_OK);
    } else {
      // A context record that cannot be made fails the sharing step.
      EXPECT_TRUE(result == ZT_ERR_ALLOC || result == ZT_ERR_CTX_SHARE_LISTS) << "allocation " << n << ": " << result;
    }
    EXPECT_EQ(orvex::LiveAllocationCount(), withOwner) << "allocation " << n;
    EXPECT_EQ(win::LiveContextCount(), 1) << "allocation " << n;
    EXPECT_NE(ztGetRenderContextHGLRC(owner), nullptr);
  }
  EXPECT_TRUE(created);
  EXPECT_EQ(ztDestroyRenderContext(owner), ZT_OK);
  ExpectNothingLeft(0);
}

}  // namespace
