// play.cpp - playing time lines: the clock of each play mode with its end handling, the
// bracket search from the key-frame list's cursor, and the step, linear and Catmull-Rom
// interpolations that write a time line's three floats.
#include "anim/anim.h"
#include "core/list.h"

namespace {

constexpr int kCatmullRomKeys = 4;  // Catmull-Rom plays only lists of at least this many keys

// The key frames around the clock: (k[0], k[1]) for step and linear interpolation, the outer
// points k[0] and k[3] around (k[1], k[2]) for Catmull-Rom.
struct Bracket {
  const ztKeyFrameD* k[4] = {nullptr, nullptr, nullptr, nullptr};
};

// True when k ends its list (a damaged list may end without reaching `last`).
bool IsLast(const ztKeyFrameListD* list, const ztKeyFrameD* k) { return k == list->last || k->next == nullptr; }

// The step and linear bracket at key frame k, if it is there.
bool LinearBracketAt(const ztKeyFrameListD* list, const ztKeyFrameD* k, float time, Bracket* b) {
  if (!(time >= k->time)) return false;
  if (k->next != nullptr && time <= k->next->time) {
    b->k[0] = k;
    b->k[1] = k->next;
    return true;
  }
  if (IsLast(list, k) && k->previous != nullptr) {
    b->k[0] = k->previous;  // past the end: the last two key frames, extrapolated
    b->k[1] = k;
    return true;
  }
  return false;
}

// The Catmull-Rom bracket at key frame k, the ends standing in for missing outer points.
bool CatmullRomBracketAt(const ztKeyFrameListD* list, const ztKeyFrameD* k, float time, Bracket* b) {
  const ztKeyFrameD* n = k->next;
  if (!(time >= k->time) || n == nullptr || !(time <= n->time)) return false;
  b->k[0] = (k == list->first || k->previous == nullptr) ? k : k->previous;
  b->k[1] = k;
  b->k[2] = n;
  b->k[3] = IsLast(list, n) ? n : n->next;
  return true;
}

// Walks forwards from `start`, at most count key frames, leaving the cursor where the bracket
// was found or on the last key frame visited.
bool SearchFrom(ztKeyFrameListD* list, ztKeyFrameD* start, float time, int interpolation, Bracket* b) {
  ztKeyFrameD* k = start;
  for (int i = 0; k != nullptr && i < list->count; ++i, k = k->next) {
    list->cursor = k;
    const bool found = interpolation == ZT_INTERPOLATE_CATMULL_ROM ? CatmullRomBracketAt(list, k, time, b)
                                                                   : LinearBracketAt(list, k, time, b);
    if (found) return true;
  }
  return false;
}

// The bracket of the clock. The walk from the cursor only goes forwards, so a clock that went
// back below it (backward play, or another time line sharing the list) searches once more
// from the first key frame.
bool FindBracket(ztKeyFrameListD* list, float time, int interpolation, Bracket* b) {
  if (interpolation != ZT_INTERPOLATE_STEP && interpolation != ZT_INTERPOLATE_LINEAR &&
      interpolation != ZT_INTERPOLATE_CATMULL_ROM) {
    return false;
  }
  if (interpolation == ZT_INTERPOLATE_CATMULL_ROM && list->count < kCatmullRomKeys) return false;
  ztKeyFrameD* start = list->cursor != nullptr ? list->cursor : list->first;
  if (SearchFrom(list, start, time, interpolation, b)) return true;
  return start != list->first && SearchFrom(list, list->first, time, interpolation, b);
}

// Where the clock stands between two key frames, 0 to 1 inside; a bracket of width 0 gives 0,
// the earlier key frame, as step interpolation takes.
float Fraction(float time, const ztKeyFrameD* from, const ztKeyFrameD* to) {
  const float width = to->time - from->time;
  if (width == 0.0f) return 0.0f;
  return (time - from->time) / width;
}

// True when every key frame of the bracket has a value.
bool HasValues(const Bracket& b, int keys) {
  for (int i = 0; i < keys; ++i) {
    if (b.k[i]->value == nullptr) return false;
  }
  return true;
}

// The uniform Catmull-Rom value of one component, in Horner form.
float CatmullRom(float p0, float p1, float p2, float p3, float u) {
  return ((((3.0f * p1 - p0 - 3.0f * p2 + p3) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3)) * u + (p2 - p0)) * u +
          2.0f * p1) *
         0.5f;
}

// Moves a time line's clock by dt with the end handling of its play mode. Looping wraps by
// the last key frame's time, so a list that starts after 0 rests at its start that long.
void AdvanceClock(ztTimeLineD* t, const ztKeyFrameListD* list, float dt) {
  if (list->first == nullptr || list->last == nullptr) return;  // no key frames: no ends
  const float t0 = list->first->time;
  const float tN = list->last->time;
  switch (t->playMode) {
    case ZT_PLAY_STOPPED: return;
    case ZT_PLAY_BACKWARD_ONCE:
    case ZT_PLAY_BACKWARD_LOOP:
      t->time -= dt;
      if (t->time >= t0) return;
      if (t->playMode == ZT_PLAY_BACKWARD_ONCE) {
        t->playMode = ZT_PLAY_STOPPED;
        t->time = t0;
        return;
      }
      t->time += tN;
      t->keyFrames->cursor = nullptr;
      if (t->time < t0) t->time = tN;
      return;
    default:
      t->time += dt;
      if (t->time <= tN) return;
      if (t->playMode == ZT_PLAY_FORWARD_ONCE) {
        t->playMode = ZT_PLAY_STOPPED;
        t->time = tN;
      } else if (t->playMode == ZT_PLAY_FORWARD_LOOP) {
        t->time -= tN;
        t->keyFrames->cursor = nullptr;
        if (t->time > tN) t->time = t0;
      }
      return;
  }
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Writes the time line's value at its clock into its target.
ZT_API void ztPlayTimeLine(ztTimeLineD* timeLine) {
  if (timeLine == nullptr || timeLine->keyFrames == nullptr) return;
  ztKeyFrameListD* list = timeLine->keyFrames;
  if (list->count < 2) return;
  Bracket b;
  if (!FindBracket(list, timeLine->time, timeLine->interpolation, &b)) return;
  if (timeLine->valueType != ZT_TYPE_VECTOR3_A && timeLine->valueType != ZT_TYPE_VECTOR3_B) return;
  if (timeLine->target == nullptr) return;
  float out[3];
  if (timeLine->interpolation == ZT_INTERPOLATE_CATMULL_ROM) {
    if (!HasValues(b, 4)) return;
    const float u = Fraction(timeLine->time, b.k[1], b.k[2]);
    for (int c = 0; c < 3; ++c) {
      out[c] = CatmullRom(b.k[0]->value[c], b.k[1]->value[c], b.k[2]->value[c], b.k[3]->value[c], u);
    }
  } else {
    if (!HasValues(b, 2)) return;
    const float u = Fraction(timeLine->time, b.k[0], b.k[1]);
    for (int c = 0; c < 3; ++c) {
      out[c] = timeLine->interpolation == ZT_INTERPOLATE_STEP
                   ? b.k[0]->value[c]
                   : (1.0f - u) * b.k[0]->value[c] + u * b.k[1]->value[c];
    }
  }
  std::memcpy(timeLine->target, out, sizeof out);
}

// One tick of an animation record.
ZT_API void ztAnimateNode(ztAnimationD* animation, float timeStep) {
  if (animation == nullptr || animation->enabled == 0) return;
  if (animation->callback != nullptr) animation->callback(animation, timeStep);
  if (animation->timeLines.count < 1) return;
  orvex::ListForEach(animation->timeLines, &ztTimeLineD::next, [&](ztTimeLineD* t) {
    if (t->advanced != 0 || t->keyFrames == nullptr) return;
    t->advanced = 1;
    AdvanceClock(t, t->keyFrames, timeStep);
  });
  orvex::ListForEach(animation->timeLines, &ztTimeLineD::next, [](ztTimeLineD* t) { ztPlayTimeLine(t); });
}
