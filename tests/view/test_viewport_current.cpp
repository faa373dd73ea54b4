// The current viewport of a list: making a viewport current sets GL's viewport to its pixel
// rectangle, and the first/last/next/previous operations walk the list as a ring.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

#include "core/core.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;

// Lies outside the indices 0 to kCount - 1, so it cannot be mistaken for a viewport.
constexpr int kNone = -1;  // no current viewport
// Must differ from every rectangle given in SetUp, otherwise a call that wrongly set the GL
// viewport could go unseen.
constexpr std::array<int, 4> kUntouched = {1, 2, 3, 4};  // a GL viewport no operation sets

// Three viewports with distinct rectangles in a list of their own.
class CurrentViewPort : public GLTest {
 protected:
  // The tests below write out indices for three viewports, such as 2 for the last, so they have to
  // change along with this number.
  static constexpr int kCount = 3;

  void SetUp() override {
    GLTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before going on.
    if (HasFatalFailure()) return;
    list_ = static_cast<ztViewPortListD*>(ztNew(ZT_TYPE_VIEWPORT_LIST));
    ASSERT_NE(list_, nullptr);
    for (int i = 0; i < kCount; ++i) {
      vp_[i] = static_cast<ztViewPortD*>(ztNew(ZT_TYPE_VIEWPORT));
      ASSERT_NE(vp_[i], nullptr);
      // Viewport 1, for example, gets {4, 2, 11, 21}. All four numbers differ from one viewport to
      // the next, so setting GL from the wrong one is noticed.
      SetRect(i, {4 * i, 2 * i, 10 + i, 20 + i});
      ztVPAdd(list_, vp_[i], 0);
    }
    // Comes last, so that each test starts from the sentinel whatever the set-up did to GL.
    ResetGLViewport();
  }
  // The viewports are deleted one by one through vp_, not through the list, so one that a test has
  // removed from the list is freed as well. After a SetUp that stopped early some pointers are
  // still null, and deleting null does nothing.
  void TearDown() override {
    for (ztViewPortD* vp : vp_) ztDelete(ZT_TYPE_VIEWPORT, vp);
    ztDelete(ZT_TYPE_VIEWPORT_LIST, list_);
    GLTest::TearDown();
  }

  // The pixel rectangle of viewport i (x, y, width, height).
  std::array<int, 4> Rect(int i) const { return {vp_[i]->x, vp_[i]->y, vp_[i]->width, vp_[i]->height}; }
  void SetRect(int i, const std::array<int, 4>& r) {
    vp_[i]->x = r[0];
    vp_[i]->y = r[1];
    vp_[i]->width = r[2];
    vp_[i]->height = r[3];
  }

  static void ResetGLViewport() { glViewport(kUntouched[0], kUntouched[1], kUntouched[2], kUntouched[3]); }

  // The index of the current viewport, kNone for null, kCount for a stranger.
  int CurrentIndex() const {
    for (int i = 0; i < kCount; ++i)
      if (list_->current == vp_[i]) return i;
    return list_->current == nullptr ? kNone : kCount;
  }

  ztViewPortListD* list_ = nullptr;
  ztViewPortD* vp_[kCount] = {};
};

TEST_F(CurrentViewPort, SetCurrentSetsTheGLViewport) {
  for (int i = 0; i < kCount; ++i) {
    ztVPSetCurrent(list_, vp_[i]);
    EXPECT_EQ(CurrentIndex(), i);
    EXPECT_EQ(GetInt4(GL_VIEWPORT), Rect(i));
  }
  // The loop left the rectangle of viewport 2 in GL; without the sentinel the checks for null
  // could not tell a skipped call from a repeated one.
  ResetGLViewport();
  ztVPSetCurrent(list_, nullptr);
  EXPECT_EQ(CurrentIndex(), kNone);
  EXPECT_EQ(GetInt4(GL_VIEWPORT), kUntouched);
  ztVPSetCurrent(nullptr, vp_[0]);
  EXPECT_EQ(GetInt4(GL_VIEWPORT), kUntouched);
}

TEST_F(CurrentViewPort, FirstLastNextPreviousWalkARing) {
  using Op = void (*)(ztViewPortListD*);
  struct Case {
    const char* name;
    Op op;
    int from, to;  // current index before and after; kNone for none
  } const cases[] = {
      {"first from none", ztVPFirstIsCurrent, kNone, 0},
      {"first from the last", ztVPFirstIsCurrent, 2, 0},
      {"last from none", ztVPLastIsCurrent, kNone, 2},
      {"last from the first", ztVPLastIsCurrent, 0, 2},
      {"next", ztVPNextIsCurrent, 0, 1},
      {"next after the last is the first", ztVPNextIsCurrent, 2, 0},
      {"next without a current one", ztVPNextIsCurrent, kNone, kNone},
      {"previous", ztVPPreviousIsCurrent, 2, 1},
      {"previous before the first is the last", ztVPPreviousIsCurrent, 0, 2},
      {"previous without a current one", ztVPPreviousIsCurrent, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned directly rather than through ztVPSetCurrent, so that only the operation under test
    // can change the GL viewport.
    list_->current = c.from == kNone ? nullptr : vp_[c.from];
    ResetGLViewport();
    c.op(list_);
    EXPECT_EQ(CurrentIndex(), c.to);
    // Where no viewport becomes current, the sentinel must still be there.
    EXPECT_EQ(GetInt4(GL_VIEWPORT), c.to == kNone ? kUntouched : Rect(c.to));
    // A null list must be tolerated by all four operations.
    c.op(nullptr);
  }
}

TEST_F(CurrentViewPort, CountStepsOfNextReturnToTheStart) {
  ztVPFirstIsCurrent(list_);
  // With three viewports the index goes 0, 1, 2, 0; the loop of previous steps then goes 0, 2, 1,
  // 0.
  for (int i = 0; i < list_->count; ++i) ztVPNextIsCurrent(list_);
  EXPECT_EQ(CurrentIndex(), 0);
  for (int i = 0; i < list_->count; ++i) ztVPPreviousIsCurrent(list_);
  EXPECT_EQ(CurrentIndex(), 0);
}

TEST_F(CurrentViewPort, EmptyListChangesNothing) {
  ztViewPortListD* empty = static_cast<ztViewPortListD*>(ztNew(ZT_TYPE_VIEWPORT_LIST));
  ASSERT_NE(empty, nullptr);
  const ztViewPortD* stale = vp_[1];
  // vp_[1] is still a member of list_, so an operation that went by the current viewport alone
  // could move on to one of its neighbours there.
  empty->current = vp_[1];  // a current viewport the list no longer holds
  for (void (*op)(ztViewPortListD*) : {ztVPFirstIsCurrent, ztVPLastIsCurrent, ztVPNextIsCurrent, ztVPPreviousIsCurrent}) {
    op(empty);
    EXPECT_EQ(empty->current, stale);
  }
  // Checked once for all four operations, since none of them may have touched GL.
  EXPECT_EQ(GetInt4(GL_VIEWPORT), kUntouched);
  // Frees the list only; vp_[1] remains for TearDown to delete.
  ztDelete(ZT_TYPE_VIEWPORT_LIST, empty);
}

TEST_F(CurrentViewPort, RemovedCurrentViewportStepsBackIntoTheList) {
  ztVPSetCurrent(list_, vp_[1]);
  ASSERT_EQ(ztVPSub(list_, vp_[1]), ZT_OK);
  EXPECT_EQ(list_->current, nullptr);  // removal leaves no pointer to the removed viewport
  ztVPNextIsCurrent(list_);
  EXPECT_EQ(list_->current, nullptr);
  // ztVPSetCurrent accepts a viewport the list does not hold. Stepping back from it lands on the
  // last of the remaining viewports 0 and 2.
  ztVPSetCurrent(list_, vp_[1]);
  ztVPPreviousIsCurrent(list_);
  EXPECT_EQ(CurrentIndex(), 2);
}

TEST_F(CurrentViewPort, NegativeSizeIsNotSentToGL) {
  // glViewport raises GL_INVALID_VALUE for a negative width, so the absence of an error below
  // shows that the call was not made. The viewport becomes current all the same.
  SetRect(0, {5, 5, -10, 20});
  ztVPSetCurrent(list_, vp_[0]);
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(GetInt4(GL_VIEWPORT), kUntouched);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CurrentViewPort, WithoutAContextOnlyTheListChanges) {
  ztZentraControlerD* controller = orvex::CurrentController();
  // Cleared for the one call only. The controller must be back before the GL state is read below
  // and before TearDown runs.
  orvex::SetCurrentController(nullptr);
  ztVPLastIsCurrent(list_);
  orvex::SetCurrentController(controller);
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(GetInt4(GL_VIEWPORT), kUntouched);
}

}  // namespace
