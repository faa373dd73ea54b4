// Playing time lines: the clock of every play mode with its end handling, the three
// interpolations, brackets of width 0, backward play and lists shared at different clocks,
// and the list operations with their use count and cursor.
#include "core/core.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One key frame of a test list: its time and value.
struct Key {
  float time;
  float value[3];
};

// A key-frame list built from (time, value) pairs, with the values it points at, and the
// time lines made on it; everything is freed when the fixture ends.
class TimeLines : public orvex::test::LeakCheckedTest {
 protected:
  void TearDown() override {
    for (ztTimeLineD* t : lines_) ztDelete(ZT_TYPE_TIME_LINE, t);  // the last user frees the list
    lines_.clear();
    LeakCheckedTest::TearDown();
  }

  // A list of the given key frames; their values live in the fixture.
  ztKeyFrameListD* List(const std::vector<Key>& keys) {
    ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
    for (const Key& k : keys) {
      values_.push_back({k.value[0], k.value[1], k.value[2]});
      ztAddKeyFrame(list, ztCreateKeyFrame(k.time, values_.back().data()));
    }
    return list;
  }

  // A time line on the list writing into target, released by the fixture.
  ztTimeLineD* Line(ztKeyFrameListD* list, float* target, int interpolation, int mode, float time = 0) {
    ztTimeLineD* t = ztCreateTimeLine(target, ZT_TYPE_VECTOR3_A, interpolation, mode);
    ztSetKeyFrameList(t, list);
    t->time = time;
    lines_.push_back(t);
    return t;
  }

  // A record of the given time lines; the caller deletes it after taking them out.
  static ztAnimationD* Record(std::initializer_list<ztTimeLineD*> lines) {
    ztAnimationD* a = static_cast<ztAnimationD*>(ztNew(ZT_TYPE_ANIMATION));
    for (ztTimeLineD* t : lines) ztAddTimeLine(a, t);
    return a;
  }

  // Takes the fixture's time lines out of a record and deletes it.
  void DeleteRecord(ztAnimationD* a) {
    for (ztTimeLineD* t : lines_) ztSubTimeLine(a, t);
    ztDelete(ZT_TYPE_ANIMATION, a);
  }

  std::vector<std::vector<float>> values_;
  std::vector<ztTimeLineD*> lines_;
};

// The ten-second list of the linear cases: (0, 0, 0) at 0 and (10, 20, 30) at 10.
const std::vector<Key> kTenSeconds = {{0, {0, 0, 0}}, {10, {10, 20, 30}}};

void ExpectTarget(const float* target, float x, float y, float z) {
  EXPECT_FLOAT_EQ(target[0], x);
  EXPECT_FLOAT_EQ(target[1], y);
  EXPECT_FLOAT_EQ(target[2], z);
}

TEST_F(TimeLines, ForwardOnceTicksToTheEndAndStops) {
  float target[3] = {-1, -1, -1};
  ztTimeLineD* t = Line(List(kTenSeconds), target, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_ONCE);
  ztAnimationD* a = Record({t});
  struct Tick {
    float time, x;
    int mode;
  };
  const Tick ticks[] = {{2.5f, 2.5f, 1}, {5, 5, 1}, {7.5f, 7.5f, 1}, {10, 10, 1}, {10, 10, 0}, {10, 10, 0}};
  for (const Tick& k : ticks) {
    SCOPED_TRACE(k.time);
    t->advanced = 0;
    ztAnimateNode(a, 2.5f);
    EXPECT_FLOAT_EQ(t->time, k.time);
    EXPECT_EQ(t->playMode, k.mode);
    ExpectTarget(target, k.x, 2 * k.x, 3 * k.x);
  }
  DeleteRecord(a);
}

TEST_F(TimeLines, EndHandlingPerPlayMode) {
  struct Case {
    const char* name;
    int mode;
    float start, step;
    float time;  // clock after one tick
    int modeAfter;
  };
  const Case cases[] = {
      {"loop wraps by the end", ZT_PLAY_FORWARD_LOOP, 8, 4, 2, ZT_PLAY_FORWARD_LOOP},
      {"loop past twice restarts", ZT_PLAY_FORWARD_LOOP, 0, 25, 0, ZT_PLAY_FORWARD_LOOP},
      {"backward once stops at the start", ZT_PLAY_BACKWARD_ONCE, 3, 4, 0, ZT_PLAY_STOPPED},
      {"backward loop wraps to the end", ZT_PLAY_BACKWARD_LOOP, 3, 4, 9, ZT_PLAY_BACKWARD_LOOP},
      {"backward loop past twice restarts", ZT_PLAY_BACKWARD_LOOP, 3, 25, 10, ZT_PLAY_BACKWARD_LOOP},
      {"stopped keeps its clock", ZT_PLAY_STOPPED, 3, 4, 3, ZT_PLAY_STOPPED},
      {"other modes run on without end", 7, 8, 4, 12, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float target[3] = {-1, -1, -1};
    ztKeyFrameListD* list = List(kTenSeconds);
    ztTimeLineD* t = Line(list, target, ZT_INTERPOLATE_LINEAR, c.mode, c.start);
    list->cursor = list->last;
    ztAnimationD* a = Record({t});
    ztAnimateNode(a, c.step);
    EXPECT_FLOAT_EQ(t->time, c.time);
    EXPECT_EQ(t->playMode, c.modeAfter);
    ExpectTarget(target, c.time, 2 * c.time, 3 * c.time);  // past the end: extrapolated
    DeleteRecord(a);
  }
}

TEST_F(TimeLines, StepHoldsEachKeyAndTakesTheEarlierAtAKey) {
  float target[3] = {-1, -1, -1};
  ztTimeLineD* t = Line(List({{0, {1, 1, 1}}, {2, {2, 2, 2}}, {4, {3, 3, 3}}}), target, ZT_INTERPOLATE_STEP,
                        ZT_PLAY_STOPPED);
  // Past the end the bracket is the last two key frames, and step holds the first of them.
  const float expected[][2] = {{0, 1}, {1.9f, 1}, {2, 1}, {2.1f, 2}, {4, 2}, {5, 2}};
  for (const auto& e : expected) {
    t->time = e[0];
    ztPlayTimeLine(t);
    EXPECT_FLOAT_EQ(target[0], e[1]) << "time " << e[0];
  }
}

TEST_F(TimeLines, CatmullRomOverFourKeys) {
  float target[3] = {-1, -1, -1};
  ztTimeLineD* t = Line(List({{0, {0, 0, 0}}, {1, {1, 2, 0}}, {2, {2, 4, 5}}, {3, {3, 6, 1}}}), target,
                        ZT_INTERPOLATE_CATMULL_ROM, ZT_PLAY_STOPPED, 1.5f);
  ztPlayTimeLine(t);
  EXPECT_EQ(target[0], 1.5f);  // exactly
  EXPECT_FLOAT_EQ(target[1], 3.0f);

  // Between the first two keys the first one is the outer point too: P0 = P1 = 0, P2 = 2 (y).
  t->time = 0.5f;
  ztPlayTimeLine(t);
  const float u = 0.5f, p0 = 0, p1 = 0, p2 = 2, p3 = 4;
  const float y = 0.5f * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                          (3 * p1 - p0 - 3 * p2 + p3) * u * u * u);
  EXPECT_FLOAT_EQ(target[1], y);

  // Three keys are too few for Catmull-Rom: the target stays.
  float still[3] = {-1, -1, -1};
  ztTimeLineD* three = Line(List({{0, {0, 0, 0}}, {1, {1, 1, 1}}, {2, {2, 2, 2}}}), still,
                            ZT_INTERPOLATE_CATMULL_ROM, ZT_PLAY_STOPPED, 0.5f);
  ztPlayTimeLine(three);
  ExpectTarget(still, -1, -1, -1);
}

TEST_F(TimeLines, BracketOfWidthZeroGivesTheEarlierKey) {
  for (int interpolation : {ZT_INTERPOLATE_STEP, ZT_INTERPOLATE_LINEAR, ZT_INTERPOLATE_CATMULL_ROM}) {
    SCOPED_TRACE(interpolation);
    float target[3] = {-1, -1, -1};
    ztTimeLineD* t = Line(List({{0, {4, 5, 6}}, {0, {7, 8, 9}}, {1, {1, 1, 1}}, {2, {2, 2, 2}}, {3, {3, 3, 3}}}),
                          target, interpolation, ZT_PLAY_STOPPED, 0);
    ztPlayTimeLine(t);
    ExpectTarget(target, 4, 5, 6);
  }
}

TEST_F(TimeLines, WhatWritesNothing) {
  struct Case {
    const char* name;
    int valueType;
    bool nullTarget, nullValue;
    float time;
    int keys;
  };
  const Case cases[] = {
      {"value type 0", 0, false, false, 5, 2},  {"null target", ZT_TYPE_VECTOR3_B, true, false, 5, 2},
      {"null key value", ZT_TYPE_VECTOR3_B, false, true, 5, 2}, {"before the first key", ZT_TYPE_VECTOR3_A, false, false, -1, 2},
      {"one key frame", ZT_TYPE_VECTOR3_A, false, false, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float target[3] = {-1, -1, -1};
    std::vector<Key> keys(kTenSeconds.begin(), kTenSeconds.begin() + c.keys);
    ztKeyFrameListD* list = List(keys);
    if (c.nullValue) list->last->value = nullptr;
    ztTimeLineD* t = Line(list, c.nullTarget ? nullptr : target, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_LOOP, c.time);
    t->valueType = c.valueType;
    ztAnimationD* a = Record({t});
    ztAnimateNode(a, 0);
    ExpectTarget(target, -1, -1, -1);
    DeleteRecord(a);
  }
  // The clock of a time line that writes nothing still runs.
  float target[3] = {-1, -1, -1};
  ztTimeLineD* t = Line(List(kTenSeconds), target, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_ONCE);
  t->valueType = 0;
  ztAnimationD* a = Record({t});
  ztAnimateNode(a, 3);
  EXPECT_FLOAT_EQ(t->time, 3);
  ExpectTarget(target, -1, -1, -1);
  DeleteRecord(a);
}

TEST_F(TimeLines, BackwardLoopAnimatesBetweenWraps) {
  float target[3] = {-1, -1, -1};
  ztTimeLineD* t = Line(List({{0, {0, 0, 0}}, {5, {5, 0, 0}}, {10, {10, 0, 0}}}), target, ZT_INTERPOLATE_LINEAR,
                        ZT_PLAY_BACKWARD_LOOP, 10);
  ztAnimationD* a = Record({t});
  const float times[] = {8, 6, 4, 2, 0, 8, 6, 4};
  for (float expected : times) {
    t->advanced = 0;
    ztAnimateNode(a, 2);
    EXPECT_FLOAT_EQ(t->time, expected);
    EXPECT_FLOAT_EQ(target[0], expected) << "at " << expected;
  }
  DeleteRecord(a);
}

TEST_F(TimeLines, TimeLinesSharingAListAtDifferentClocks) {
  // Evenly spaced values: inside the outer keys Catmull-Rom is linear too.
  ztKeyFrameListD* list = List({{0, {0, 0, 0}}, {4, {4, 0, 0}}, {8, {8, 0, 0}}, {12, {12, 0, 0}}, {16, {16, 0, 0}}});
  for (int interpolation : {ZT_INTERPOLATE_LINEAR, ZT_INTERPOLATE_CATMULL_ROM}) {
    SCOPED_TRACE(interpolation);
    float late[3] = {-1, -1, -1}, early[3] = {-1, -1, -1};
    ztTimeLineD* a = Line(list, late, interpolation, ZT_PLAY_FORWARD_LOOP, 9);
    ztTimeLineD* b = Line(list, early, interpolation, ZT_PLAY_FORWARD_LOOP, 5);
    ztAnimationD* record = Record({a, b});
    for (int tick = 1; tick <= 3; ++tick) {
      a->advanced = b->advanced = 0;
      ztAnimateNode(record, 1);
      EXPECT_FLOAT_EQ(late[0], 9.0f + tick);
      EXPECT_FLOAT_EQ(early[0], 5.0f + tick);  // behind the cursor the other one left
    }
    ztSubTimeLine(record, a);
    ztSubTimeLine(record, b);
    ztDelete(ZT_TYPE_ANIMATION, record);
  }
  EXPECT_EQ(list->useCount.useCount, 4);
}

TEST_F(TimeLines, DisabledRecordIsSkippedWithItsCallback) {
  float target[3] = {-1, -1, -1};
  ztTimeLineD* t = Line(List(kTenSeconds), target, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_ONCE);
  ztAnimationD* a = Record({t});
  static int calls;
  calls = 0;
  a->callback = [](ztAnimationD*, float) { ++calls; };
  a->enabled = 0;
  ztAnimateNode(a, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t->time, 0.0f);
  ExpectTarget(target, -1, -1, -1);
  a->enabled = 1;
  ztAnimateNode(a, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(target[0], 1);
  ztAnimateNode(nullptr, 1);
  DeleteRecord(a);
}

// ---- List operations ----------------------------------------------------------------------

class KeyFrameLists : public orvex::test::LeakCheckedTest {};

TEST_F(KeyFrameLists, RemovingTheCursorKeyResetsTheCursor) {
  float v[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  float target[3] = {-1, -1, -1};
  ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
  ztKeyFrameD* keys[4];
  for (int i = 0; i < 4; ++i) ztAddKeyFrame(list, keys[i] = ztCreateKeyFrame(static_cast<float>(i), v[i]));
  ztTimeLineD* t = ztCreateTimeLine(target, ZT_TYPE_VECTOR3_A, ZT_INTERPOLATE_LINEAR, ZT_PLAY_STOPPED);
  EXPECT_EQ(ztSetKeyFrameList(t, list), list);
  t->time = 2.5f;
  ztPlayTimeLine(t);
  ASSERT_EQ(list->cursor, keys[2]);

  EXPECT_EQ(ztSubKeyFrame(list, keys[2]), ZT_OK);
  EXPECT_EQ(list->cursor, nullptr);
  ztDelete(ZT_TYPE_KEY_FRAME, keys[2]);
  ztPlayTimeLine(t);  // searches from the first key again, never through the freed one
  EXPECT_FLOAT_EQ(target[0], 2.5f);
  EXPECT_EQ(list->cursor, keys[1]);

  // Removing another key leaves the cursor alone; the last key clears it with the list.
  EXPECT_EQ(ztSubKeyFrame(list, keys[3]), ZT_OK);
  EXPECT_EQ(list->cursor, keys[1]);
  ztDelete(ZT_TYPE_KEY_FRAME, keys[3]);
  EXPECT_EQ(ztSubKeyFrame(list, keys[0]), ZT_OK);
  ztDelete(ZT_TYPE_KEY_FRAME, keys[0]);
  EXPECT_EQ(ztSubKeyFrame(list, keys[1]), ZT_OK);
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->cursor, nullptr);
  EXPECT_EQ(list->first, nullptr);

  // Refusals: null, an empty list, a key frame of another list.
  EXPECT_EQ(ztSubKeyFrame(list, keys[1]), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSubKeyFrame(nullptr, keys[1]), ZT_ERR_INVALID_ARG);
  ztAddKeyFrame(list, keys[1]);
  ztAddKeyFrame(list, keys[1]);  // already held: not added twice
  EXPECT_EQ(list->count, 1);
  ztKeyFrameD* stranger = ztCreateKeyFrame(9, v[0]);
  EXPECT_EQ(ztSubKeyFrame(list, stranger), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSubKeyFrame(list, nullptr), ZT_ERR_INVALID_ARG);
  ztAddKeyFrame(nullptr, stranger);
  ztDelete(ZT_TYPE_KEY_FRAME, stranger);
  ztDelete(ZT_TYPE_TIME_LINE, t);  // frees the list with its one key frame
}

TEST_F(KeyFrameLists, UseCountFollowsSetAndDel) {
  ztKeyFrameListD* first = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
  ztKeyFrameListD* second = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
  ztTimeLineD* t = ztCreateTimeLine(nullptr, 0, ZT_INTERPOLATE_LINEAR, ZT_PLAY_STOPPED);
  EXPECT_EQ(ztSetKeyFrameList(t, first), first);
  EXPECT_EQ(ztSetKeyFrameList(t, first), first);  // the same list again: still one use
  EXPECT_EQ(first->useCount.useCount, 1);
  EXPECT_EQ(ztSetKeyFrameList(t, second), second);  // the earlier list is dropped
  EXPECT_EQ(first->useCount.useCount, 0);
  EXPECT_EQ(second->useCount.useCount, 1);
  EXPECT_EQ(ztSetKeyFrameList(t, nullptr), nullptr);
  EXPECT_EQ(ztSetKeyFrameList(nullptr, first), nullptr);
  EXPECT_EQ(t->keyFrames, second);

  EXPECT_EQ(ztDelKeyFrameList(t), second);
  EXPECT_EQ(second->useCount.useCount, 0);
  EXPECT_EQ(ztDelKeyFrameList(t), nullptr);
  EXPECT_EQ(ztDelKeyFrameList(nullptr), nullptr);
  t->keyFrames = second;  // a list set by hand, use count 0: the use count stays at 0
  EXPECT_EQ(ztDelKeyFrameList(t), second);
  EXPECT_EQ(second->useCount.useCount, 0);

  ztDelete(ZT_TYPE_TIME_LINE, t);
  ztDelete(ZT_TYPE_KEY_FRAME_LIST, first);
  ztDelete(ZT_TYPE_KEY_FRAME_LIST, second);
}

TEST_F(KeyFrameLists, TimeLinesInARecord) {
  ztAnimationD* a = static_cast<ztAnimationD*>(ztNew(ZT_TYPE_ANIMATION));
  float target[3];
  ztTimeLineD* t = ztCreateTimeLine(target, ZT_TYPE_VECTOR3_B, ZT_INTERPOLATE_CATMULL_ROM, ZT_PLAY_BACKWARD_LOOP);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->target, target);
  EXPECT_EQ(t->valueType, ZT_TYPE_VECTOR3_B);
  EXPECT_EQ(t->interpolation, ZT_INTERPOLATE_CATMULL_ROM);
  EXPECT_EQ(t->playMode, ZT_PLAY_BACKWARD_LOOP);
  EXPECT_EQ(t->time, 0.0f);
  ztTimeLineD* u = ztCreateTimeLine(target, ZT_TYPE_VECTOR3_B, 0, 0);
  ztAddTimeLine(a, t);
  ztAddTimeLine(a, u);
  ztAddTimeLine(a, t);  // already held
  ztAddTimeLine(nullptr, t);
  EXPECT_EQ(a->timeLines.count, 2);
  EXPECT_EQ(ztSubTimeLine(a, t), ZT_OK);
  EXPECT_EQ(ztSubTimeLine(a, t), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztSubTimeLine(nullptr, u), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(a->timeLines.first, u);
  ztDelete(ZT_TYPE_TIME_LINE, t);
  ztDelete(ZT_TYPE_ANIMATION, a);  // takes u with it

  orvex::FailAllocationAfter(1);
  EXPECT_EQ(ztCreateTimeLine(target, ZT_TYPE_VECTOR3_A, 1, 1), nullptr);
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(ztCreateKeyFrame(1, target), nullptr);
}

}  // namespace
