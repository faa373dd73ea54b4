// anim_types.cpp - type table of the animation records: key frames, shared key-frame lists,
// time lines and animation records, with their defaults, release rules and layouts.
#include "anim/anim.h"

namespace {

// A time line interpolates linearly until told otherwise.
void TimeLineDefaults(void* rec) { static_cast<ztTimeLineD*>(rec)->interpolation = ZT_INTERPOLATE_LINEAR; }

// A new animation record is enabled.
void AnimationDefaults(void* rec) { static_cast<ztAnimationD*>(rec)->enabled = 1; }

// The last user of a key-frame list frees it with its key frames (their values are the
// host's); an earlier user only gives up its use.
void DestroyKeyFrameList(void* rec, int) {
  ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(rec);
  if (list->useCount.useCount >= 2) {
    list->useCount.useCount -= 1;
    return;
  }
  ztKeyFrameD* k = list->first;
  for (int i = 0; k != nullptr && i < list->count; ++i) {
    ztKeyFrameD* next = k->next;
    ztDelete(ZT_TYPE_KEY_FRAME, k);
    k = next;
  }
  ztFree(list);
}

// A time line releases its key-frame list by the list's use count.
void TimeLineRelease(void* rec) {
  ztTimeLineD* t = static_cast<ztTimeLineD*>(rec);
  ztDelete(ZT_TYPE_KEY_FRAME_LIST, t->keyFrames);
  t->keyFrames = nullptr;
}

// An animation record owns its time lines.
void AnimationRelease(void* rec) { orvex::DestroyTimeLines(static_cast<ztAnimationD*>(rec)); }

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_KEY_FRAME, sizeof(ztKeyFrameD), false, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_KEY_FRAME_LIST, sizeof(ztKeyFrameListD), false, true, false, nullptr, nullptr, DestroyKeyFrameList},
    {ZT_TYPE_TIME_LINE, sizeof(ztTimeLineD), false, true, false, TimeLineDefaults, TimeLineRelease, nullptr},
    {ZT_TYPE_KEY_FRAME_B, sizeof(ztKeyFrameD), false, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_ANIMATION, sizeof(ztAnimationD), true, true, false, AnimationDefaults, AnimationRelease, nullptr},
};

// ---- Layouts hosts read and write (x86-64, natural alignment) -----------------------------

static_assert(offsetof(ztKeyFrameD, value) == 8);
static_assert(offsetof(ztKeyFrameD, next) == 16);
static_assert(offsetof(ztKeyFrameD, previous) == 24);
static_assert(sizeof(ztKeyFrameD) == 32);

static_assert(offsetof(ztKeyFrameListD, cursor) == 8);
static_assert(offsetof(ztKeyFrameListD, first) == 16);
static_assert(offsetof(ztKeyFrameListD, last) == 24);
static_assert(offsetof(ztKeyFrameListD, useCount) == 32);
static_assert(sizeof(ztKeyFrameListD) == 48);

static_assert(offsetof(ztTimeLineD, playMode) == 4);
static_assert(offsetof(ztTimeLineD, interpolation) == 8);
static_assert(offsetof(ztTimeLineD, valueType) == 16);
static_assert(offsetof(ztTimeLineD, target) == 24);
static_assert(offsetof(ztTimeLineD, keyFrames) == 32);
static_assert(offsetof(ztTimeLineD, advanced) == 40);
static_assert(offsetof(ztTimeLineD, next) == 48);
static_assert(offsetof(ztTimeLineD, previous) == 56);
static_assert(sizeof(ztTimeLineD) == 64);

static_assert(offsetof(ztAnimationD, enabled) == 8);
static_assert(offsetof(ztAnimationD, timeLines) == 16);
static_assert(offsetof(ztAnimationD, ownerKind) == 40);
static_assert(offsetof(ztAnimationD, owner) == 48);
static_assert(offsetof(ztAnimationD, callback) == 56);
static_assert(offsetof(ztAnimationD, reserved) == 64);
static_assert(sizeof(ztAnimationD) == 80);

}  // namespace

namespace orvex {

// Deletes the time lines in list order, bounded by the list's count, and empties the list.
void DestroyTimeLines(ztAnimationD* animation) {
  if (animation == nullptr) return;
  ztTimeLineListD* head = &animation->timeLines;
  ztTimeLineD* t = head->first;
  for (int i = 0; t != nullptr && i < head->count; ++i) {
    ztTimeLineD* next = t->next;
    ztDelete(ZT_TYPE_TIME_LINE, t);
    t = next;
  }
  head->count = 0;
  head->first = nullptr;
  head->last = nullptr;
}

const TypeTable kAnimTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
