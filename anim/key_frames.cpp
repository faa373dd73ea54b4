// key_frames.cpp - the lists of the animation records: key frames in their shared key-frame
// lists, the use count by which time lines share a list, and time lines in animation records.
// Every list goes through the one list discipline of core/list.h.
#include "anim/anim.h"
#include "core/list.h"

namespace {

// Takes one use of a key-frame list away; the count never goes below zero.
void DropUse(ztKeyFrameListD* list) {
  if (list->useCount.useCount > 0) list->useCount.useCount -= 1;
  else list->useCount.useCount = 0;
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// A new key frame with the host's value, outside any database.
ZT_API ztKeyFrameD* ztCreateKeyFrame(float time, float* value) {
  ztKeyFrameD* k = static_cast<ztKeyFrameD*>(ztNew(ZT_TYPE_KEY_FRAME));
  if (k == nullptr) return nullptr;
  k->time = time;
  k->value = value;
  return k;
}

// Appends a key frame at the end of a key-frame list.
ZT_API void ztAddKeyFrame(ztKeyFrameListD* list, ztKeyFrameD* keyFrame) {
  if (list == nullptr || keyFrame == nullptr) return;
  orvex::ListAppend(list, keyFrame, &ztKeyFrameD::next, &ztKeyFrameD::previous);
}

// Takes a key frame out of its list; a cursor left on it would point at a record the caller
// may free, so the next search starts at the first key frame again.
ZT_API int ztSubKeyFrame(ztKeyFrameListD* list, ztKeyFrameD* keyFrame) {
  const int result = orvex::ListRemove(list, keyFrame, &ztKeyFrameD::next, &ztKeyFrameD::previous);
  if (result == ZT_OK && (list->cursor == keyFrame || list->count == 0)) list->cursor = nullptr;
  return result;
}

// Gives a time line a key-frame list to play, in place of the one it had.
ZT_API ztKeyFrameListD* ztSetKeyFrameList(ztTimeLineD* timeLine, ztKeyFrameListD* list) {
  if (timeLine == nullptr || list == nullptr) return nullptr;
  if (timeLine->keyFrames != nullptr) DropUse(timeLine->keyFrames);
  timeLine->keyFrames = list;
  list->useCount.useCount += 1;
  return list;
}

// Takes the key-frame list away from a time line and hands it to the caller.
ZT_API ztKeyFrameListD* ztDelKeyFrameList(ztTimeLineD* timeLine) {
  if (timeLine == nullptr) return nullptr;
  ztKeyFrameListD* list = timeLine->keyFrames;
  if (list != nullptr) DropUse(list);
  timeLine->keyFrames = nullptr;
  return list;
}

// A new time line at time 0, outside any database.
ZT_API ztTimeLineD* ztCreateTimeLine(float* target, int valueType, int interpolation, int playMode) {
  ztTimeLineD* t = static_cast<ztTimeLineD*>(ztNew(ZT_TYPE_TIME_LINE));
  if (t == nullptr) return nullptr;
  t->target = target;
  t->valueType = valueType;
  t->interpolation = interpolation;
  t->playMode = playMode;
  return t;
}

// Appends a time line to an animation record.
ZT_API void ztAddTimeLine(ztAnimationD* animation, ztTimeLineD* timeLine) {
  if (animation == nullptr || timeLine == nullptr) return;
  orvex::ListAppend(&animation->timeLines, timeLine, &ztTimeLineD::next, &ztTimeLineD::previous);
}

// Takes a time line out of an animation record.
ZT_API int ztSubTimeLine(ztAnimationD* animation, ztTimeLineD* timeLine) {
  if (animation == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  return orvex::ListRemove(&animation->timeLines, timeLine, &ztTimeLineD::next, &ztTimeLineD::previous);
}
