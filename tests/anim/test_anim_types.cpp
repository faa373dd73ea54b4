// Animation records through the object model: defaults, count rules, the shared release of
// key-frame lists, and the ownership of time lines by animation records.
#include "anim/anim.h"
#include "core/core.h"
#include "core/list.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimTypes, CountBelowOneGivesNull) {
  for (int type : {ZT_TYPE_KEY_FRAME, ZT_TYPE_KEY_FRAME_LIST, ZT_TYPE_TIME_LINE, ZT_TYPE_KEY_FRAME_B,
                   ZT_TYPE_ANIMATION}) {
    ztMemParamsD p = orvex::test::Params(0);
    EXPECT_EQ(ztNewXt(type, &p), nullptr) << type;
    EXPECT_EQ(p.status, ZT_OK) << type;
  }
}

TEST(AnimTypes, Defaults) {
  ztTimeLineD* t = static_cast<ztTimeLineD*>(ztNew(ZT_TYPE_TIME_LINE));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->time, 0.0f);
  EXPECT_EQ(t->playMode, ZT_PLAY_STOPPED);
  EXPECT_EQ(t->interpolation, ZT_INTERPOLATE_LINEAR);
  EXPECT_EQ(t->valueType, 0);
  EXPECT_EQ(t->keyFrames, nullptr);
  EXPECT_EQ(t->next, nullptr);
  ztDelete(ZT_TYPE_TIME_LINE, t);

  ztAnimationD* a = static_cast<ztAnimationD*>(ztNew(ZT_TYPE_ANIMATION));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->slot, -1);
  EXPECT_EQ(a->type, ZT_TYPE_ANIMATION);
  EXPECT_EQ(a->enabled, 1);
  EXPECT_EQ(a->timeLines.count, 0);
  EXPECT_EQ(a->ownerKind, 0);
  EXPECT_EQ(a->owner, nullptr);
  EXPECT_EQ(a->callback, nullptr);
  ztDelete(ZT_TYPE_ANIMATION, a);

  for (int type : {ZT_TYPE_KEY_FRAME, ZT_TYPE_KEY_FRAME_B, ZT_TYPE_KEY_FRAME_LIST}) {
    void* rec = ztNew(type);
    ASSERT_NE(rec, nullptr);
    const ztKeyFrameListD zero = {};
    size_t size = type == ZT_TYPE_KEY_FRAME_LIST ? sizeof(ztKeyFrameListD) : sizeof(ztKeyFrameD);
    EXPECT_EQ(std::memcmp(rec, &zero, size), 0) << type;
    ztDelete(type, rec);
  }
}

// Key-frame lists shared by time lines, checked for leaks at the end of each test.
class SharedKeyFrames : public orvex::test::LeakCheckedTest {
 protected:

  // A new list holding n key frames that point at the host's value.
  ztKeyFrameListD* NewList(int n) {
    ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
    for (int i = 0; i < n; ++i) {
      ztKeyFrameD* k = static_cast<ztKeyFrameD*>(ztNew(ZT_TYPE_KEY_FRAME));
      k->time = static_cast<float>(i);
      k->value = value_;
      orvex::ListAppend(list, k, &ztKeyFrameD::next, &ztKeyFrameD::previous);
    }
    return list;
  }

  // A new time line using the list (its use count goes up by one).
  static ztTimeLineD* NewTimeLine(ztKeyFrameListD* list) {
    ztTimeLineD* t = static_cast<ztTimeLineD*>(ztNew(ZT_TYPE_TIME_LINE));
    t->keyFrames = list;
    list->useCount.useCount += 1;
    return t;
  }

  float value_[3] = {1, 2, 3};
};

TEST_F(SharedKeyFrames, ListWithSeveralUsersOnlyDropsAUse) {
  ztKeyFrameListD* list = NewList(3);
  list->useCount.useCount = 2;
  EXPECT_EQ(ztDelete(ZT_TYPE_KEY_FRAME_LIST, list), ZT_OK);
  EXPECT_EQ(list->useCount.useCount, 1);
  EXPECT_EQ(list->count, 3);
  EXPECT_EQ(ztDelete(ZT_TYPE_KEY_FRAME_LIST, list), ZT_OK);  // the last user frees it all
}

TEST_F(SharedKeyFrames, UnusedListIsFreedWithItsKeyFrames) {
  ztDelete(ZT_TYPE_KEY_FRAME_LIST, NewList(4));
  ztDelete(ZT_TYPE_KEY_FRAME_LIST, NewList(0));
  EXPECT_EQ(value_[2], 3.0f);  // values are the host's
}

TEST_F(SharedKeyFrames, TimeLinesReleaseTheirListByUseCount) {
  ztKeyFrameListD* list = NewList(2);
  ztTimeLineD* a = NewTimeLine(list);
  ztTimeLineD* b = NewTimeLine(list);
  long withAll = orvex::LiveAllocationCount();
  ztDelete(ZT_TYPE_TIME_LINE, a);
  EXPECT_EQ(orvex::LiveAllocationCount(), withAll - 1);  // only the time line
  EXPECT_EQ(list->useCount.useCount, 1);
  ztDelete(ZT_TYPE_TIME_LINE, b);  // list and key frames go with the last user
  ztDelete(ZT_TYPE_TIME_LINE, static_cast<ztTimeLineD*>(ztNew(ZT_TYPE_TIME_LINE)));  // no list
}

TEST_F(SharedKeyFrames, AnimationDeletesItsTimeLines) {
  ztAnimationD* anim = static_cast<ztAnimationD*>(ztNew(ZT_TYPE_ANIMATION));
  ztKeyFrameListD* shared = NewList(3);
  for (int i = 0; i < 3; ++i) {
    ztTimeLineD* t = NewTimeLine(i < 2 ? shared : NewList(1));
    orvex::ListAppend(&anim->timeLines, t, &ztTimeLineD::next, &ztTimeLineD::previous);
  }
  EXPECT_EQ(ztDelete(ZT_TYPE_ANIMATION, anim), ZT_OK);
}

TEST_F(SharedKeyFrames, DestroyTimeLinesEmptiesTheRecord) {
  ztAnimationD* anim = static_cast<ztAnimationD*>(ztNew(ZT_TYPE_ANIMATION));
  for (int i = 0; i < 2; ++i) {
    orvex::ListAppend(&anim->timeLines, NewTimeLine(NewList(2)), &ztTimeLineD::next,
                      &ztTimeLineD::previous);
  }
  orvex::DestroyTimeLines(nullptr, anim);
  EXPECT_EQ(anim->timeLines.count, 0);
  EXPECT_EQ(anim->timeLines.first, nullptr);
  EXPECT_EQ(anim->timeLines.last, nullptr);
  EXPECT_EQ(anim->enabled, 1);
  orvex::DestroyTimeLines(nullptr, nullptr);
  ztDelete(ZT_TYPE_ANIMATION, anim);  // nothing left to release twice
}

}  // namespace
