// anim_types.cpp - type table of the animation records: key frames, shared key-frame lists,
// time lines and animation records, with their defaults, release rules and layouts.
#include "anim/anim.h"

#include "core/list.h"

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

// An animation record owns its time lines. The database removes them before the record, with
// itself as the place to look for other users; a record deleted directly has the current
// instance's database for that.
void AnimationRelease(void* rec) {
  ztEngineD* engine = orvex::CurrentEngine();
  orvex::DestroyTimeLines(engine != nullptr ? engine->database : nullptr, static_cast<ztAnimationD*>(rec));
}

// True when an animation record of the database other than `owner` lists the time line (a
// walk of at most count time lines per record).
bool ListedElsewhere(const ztDataBaseD* db, const ztAnimationD* owner, const ztTimeLineD* t) {
  if (db == nullptr) return false;
  const ztResourceListD& records = db->lists[ztResourceListIndex(ZT_TYPE_ANIMATION)];
  for (int i = 0; i < records.count; ++i) {
    const ztAnimationD* other = static_cast<const ztAnimationD*>(records.entries[i]);
    if (other != owner && other != nullptr && orvex::ListContains(&other->timeLines, t, &ztTimeLineD::next)) {
      return true;
    }
  }
  return false;
}

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_KEY_FRAME, sizeof(ztKeyFrameD), false, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_KEY_FRAME_LIST, sizeof(ztKeyFrameListD), false, true, false, nullptr, nullptr, DestroyKeyFrameList},
    {ZT_TYPE_TIME_LINE, sizeof(ztTimeLineD), false, true, false, TimeLineDefaults, TimeLineRelease, nullptr},
    {ZT_TYPE_KEY_FRAME_B, sizeof(ztKeyFrameD), false, true, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_ANIMATION, sizeof(ztAnimationD), true, true, false, AnimationDefaults, AnimationRelease, nullptr},
};

// ---- Layouts hosts read and write (natural alignment) -----------------------------

// The offsets of 64-bit builds (8-byte pointers), then those of 32-bit builds (4-byte
// pointers: the 32-bit Windows DLL's hosts), both by the same natural alignment.
#if UINTPTR_MAX > 0xFFFFFFFFu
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
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztKeyFrameD, value) == 4);
static_assert(offsetof(ztKeyFrameD, next) == 8);
static_assert(offsetof(ztKeyFrameD, previous) == 12);
static_assert(sizeof(ztKeyFrameD) == 16);

static_assert(offsetof(ztKeyFrameListD, cursor) == 4);
static_assert(offsetof(ztKeyFrameListD, first) == 8);
static_assert(offsetof(ztKeyFrameListD, last) == 12);
static_assert(offsetof(ztKeyFrameListD, useCount) == 16);
static_assert(sizeof(ztKeyFrameListD) == 28);

static_assert(offsetof(ztTimeLineD, playMode) == 4);
static_assert(offsetof(ztTimeLineD, interpolation) == 8);
static_assert(offsetof(ztTimeLineD, valueType) == 16);
static_assert(offsetof(ztTimeLineD, target) == 20);
static_assert(offsetof(ztTimeLineD, keyFrames) == 24);
static_assert(offsetof(ztTimeLineD, advanced) == 28);
static_assert(offsetof(ztTimeLineD, next) == 32);
static_assert(offsetof(ztTimeLineD, previous) == 36);
static_assert(sizeof(ztTimeLineD) == 40);

static_assert(offsetof(ztAnimationD, enabled) == 8);
static_assert(offsetof(ztAnimationD, timeLines) == 12);
static_assert(offsetof(ztAnimationD, ownerKind) == 24);
static_assert(offsetof(ztAnimationD, owner) == 28);
static_assert(offsetof(ztAnimationD, callback) == 32);
static_assert(offsetof(ztAnimationD, reserved) == 36);
static_assert(sizeof(ztAnimationD) == 52);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

// Deletes the time lines in list order, bounded by the list's count, and empties the list.
void DestroyTimeLines(ztDataBaseD* db, ztAnimationD* animation) {
  if (animation == nullptr) return;
  ztTimeLineListD* head = &animation->timeLines;
  ListForEach(*head, &ztTimeLineD::next, [&](ztTimeLineD* t) {
    if (ListedElsewhere(db, animation, t)) {
      t->next = nullptr;
      t->previous = nullptr;
    } else {
      ztDelete(ZT_TYPE_TIME_LINE, t);
    }
  });
  head->count = 0;
  head->first = nullptr;
  head->last = nullptr;
}

namespace {

// Clears the animation field of every record of one database list that holds `only`, or of
// every record when `only` is null.
template <class Node>
void ClearHolders(ztDataBaseD* db, int type, const ztAnimationD* only) {
  const ztResourceListD& list = db->lists[ztResourceListIndex(type)];
  for (int i = 0; i < list.count; ++i) {
    Node* node = static_cast<Node*>(list.entries[i]);
    if (node != nullptr && (only == nullptr || node->animation == only)) node->animation = nullptr;
  }
}

// ClearHolders over every kind of node that holds an animation record.
void ClearHoldersOfEveryKind(ztDataBaseD* db, const ztAnimationD* only) {
  ClearHolders<ztWorldD>(db, ZT_TYPE_WORLD, only);
  ClearHolders<ztObjectNodeD>(db, ZT_TYPE_OBJECT_NODE, only);
  ClearHolders<ztModelNodeD>(db, ZT_TYPE_MODEL_NODE, only);
  ClearHolders<ztLightD>(db, ZT_TYPE_LIGHT, only);
  ClearHolders<ztCameraD>(db, ZT_TYPE_CAMERA, only);
  ClearHolders<ztViewPortD>(db, ZT_TYPE_VIEWPORT, only);
}

}  // namespace

void ReleaseAnimation(ztDataBaseD* db, ztAnimationD* animation) {
  if (db == nullptr || animation == nullptr) return;
  DestroyTimeLines(db, animation);
  ClearHoldersOfEveryKind(db, animation);
}

void DestroyAnimations(ztDataBaseD* db) {
  if (db == nullptr) return;
  ztResourceListD& records = db->lists[ztResourceListIndex(ZT_TYPE_ANIMATION)];
  auto forEachTimeLine = [&](auto visit) {
    for (int i = 0; i < records.count; ++i) {
      ztAnimationD* a = static_cast<ztAnimationD*>(records.entries[i]);
      if (a != nullptr) ListForEach(a->timeLines, &ztTimeLineD::next, [&](ztTimeLineD* t) { visit(i, t); });
    }
  };
  // Each time line is freed by the last record whose walk reaches it: the walks of the records
  // before have passed it then, and no link changes between the two passes.
  forEachTimeLine([](int i, ztTimeLineD* t) { t->advanced = i; });
  forEachTimeLine([](int i, ztTimeLineD* t) {
    if (t->advanced == i) ztDelete(ZT_TYPE_TIME_LINE, t);
  });
  ClearHoldersOfEveryKind(db, nullptr);
  for (int i = 0; i < records.count; ++i) {
    ztAnimationD* a = static_cast<ztAnimationD*>(records.entries[i]);
    records.entries[i] = nullptr;
    if (a == nullptr) continue;
    a->timeLines = ztTimeLineListD{0, nullptr, nullptr};
    ztDelete(ZT_TYPE_ANIMATION, a);
  }
  db->total -= records.count;
  records.count = 0;
}

const TypeTable kAnimTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
