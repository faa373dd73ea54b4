// load3ds_tracks.cpp - the keyframer's tracks of a 3DS file as time lines that ztAnimate plays:
// for each object node the pose made (load3ds_pose.cpp), an animation record linked to it with
// one looping time line per track of two or more keys, writing the node transform's
// translation, rotation (as angles) or scale. Relies on the keyframer records, the pose's
// rotation helpers and the animation records' functions.
//
// Times. Key frames are in seconds, at ZT_3DS_FRAMES_PER_SECOND frames a second. Every track
// is made to span the whole animation, from 0 to its last frame (the end of the keyframer's
// segment, or the latest key of any track when that is later): a track starting later holds
// its first value from 0, one ending earlier holds its last value to the end (two key frames
// of that value on each side of a hold keep Catmull-Rom from overshooting it), so that looping
// time lines wrap together and the scene repeats as a whole.
//
// Values. Positions and scales are played through Catmull-Rom over four key frames or more
// (the 3DS keys' default splines pass through the keys the same way), linear otherwise.
// Rotation keys turn relative to the one before (the new turn applied after the previous
// rotation); each is turned into the angles of ztTransformD's Rz * Ry * Rx, with extra key
// frames along the turn so that no two neighbours are more than kMaxTurnDegrees apart (a key
// of several whole turns keeps them), every angle chosen nearest to the one before, and
// played linearly.
//
// Bounds. One load gives at most kMaxExtraKeys extra key frames along turns; past that the
// keys are taken as they are. A track whose key frames cannot all be made is left out (the
// node keeps its pose for it).
#include "io/load3ds_internal.h"

#include "core/core.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>

namespace orvex::load3ds {
namespace {

constexpr double kMaxTurnDegrees = 5.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr long kMaxExtraKeys = 1L << 16;
constexpr int kMinCatmullRomKeys = 4;

// A key frame and its value in one block: freeing the key frame with its list frees the value.
struct KeyWithValue {
  ztKeyFrameD key;
  float value[3];
};

// A key-frame list being filled; whole turns false when a key frame could not be made.
struct ListBuild {
  ztKeyFrameListD* list;
  bool whole;
};

// Appends a key frame at a time (seconds) holding its own copy of value.
void AppendKey(ListBuild* b, double seconds, const float value[3]) {
  if (!b->whole) return;
  KeyWithValue* k = static_cast<KeyWithValue*>(ztCalloc(1, sizeof(KeyWithValue)));
  if (k == nullptr) {
    b->whole = false;
    return;
  }
  std::memcpy(k->value, value, sizeof k->value);
  k->key.time = static_cast<float>(seconds);
  k->key.value = k->value;
  ztAddKeyFrame(b->list, &k->key);
}

// Seconds of a frame.
double Seconds(double frame) { return frame / ZT_3DS_FRAMES_PER_SECOND; }

// Starts a list: when the track starts later, key frames at 0 and at its first key holding
// the first value (with the first key that follows, the hold has a key frame on both sides
// of it, so that Catmull-Rom keeps it flat).
ListBuild StartList(uint32_t firstFrame, const float first[3]) {
  ListBuild b = {static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST)), true};
  b.whole = b.list != nullptr;
  if (firstFrame > 0) {
    AppendKey(&b, 0.0, first);
    AppendKey(&b, Seconds(firstFrame), first);
  }
  return b;
}

// Ends a list: when the track ends earlier, key frames at its last key and at the end holding
// the last value (a flat hold, as at the start).
void EndList(ListBuild* b, uint32_t lastFrame, uint32_t endFrame, const float last[3]) {
  if (lastFrame >= endFrame) return;
  AppendKey(b, Seconds(lastFrame), last);
  AppendKey(b, Seconds(endFrame), last);
}

// How a list is played: rotations linearly, positions and scales through Catmull-Rom when
// the list has the key frames for it.
enum class Curve { kLinear, kSmooth };

// Plays a finished list into target with a looping time line of the record; a list that is
// not whole, or a time line that cannot be made, is freed and nothing is added.
void AddTimeLine(ztAnimationD* animation, float* target, ListBuild* b, Curve curve) {
  ztTimeLineD* line = nullptr;
  if (b->whole) {
    const bool smooth = curve == Curve::kSmooth && b->list->count >= kMinCatmullRomKeys;
    line = ztCreateTimeLine(target, ZT_TYPE_VECTOR3_A, smooth ? ZT_INTERPOLATE_CATMULL_ROM : ZT_INTERPOLATE_LINEAR,
                            ZT_PLAY_FORWARD_LOOP);
  }
  if (line == nullptr) {
    ztDelete(ZT_TYPE_KEY_FRAME_LIST, b->list);
    return;
  }
  ztSetKeyFrameList(line, b->list);
  ztAddTimeLine(animation, line);
}

// A three-float track (position, scale) as a time line on target.
void AddVectorTrack(ztAnimationD* animation, float* target, const Track& t, uint32_t endFrame) {
  ListBuild b = StartList(t.keys[0].frame, t.keys[0].value);
  for (int i = 0; i < t.count; ++i) AppendKey(&b, Seconds(t.keys[i].frame), t.keys[i].value);
  EndList(&b, t.keys[t.count - 1].frame, endFrame, t.keys[t.count - 1].value);
  AddTimeLine(animation, target, &b, Curve::kSmooth);
}

// The angle equal to a modulo 360 degrees that is nearest to reference.
double Nearest(double a, double reference) { return a - 360.0 * std::round((a - reference) / 360.0); }

// The angles of a rotation nearest to the previous ones: of the two angle triples that give
// it (x, y, z and x + 180, 180 - y, z + 180), each angle moved by whole turns towards the one
// before, the triple that moves least.
void AnglesNear(const Quaternion& q, const float previous[3], float out[3]) {
  const ztVector3D e = EulerDegrees(q);
  const double first[3] = {e.x, e.y, e.z};
  const double second[3] = {e.x + 180.0, 180.0 - e.y, e.z + 180.0};
  double best[3] = {0, 0, 0};
  double bestMove = -1.0;
  for (const double* c : {first, second}) {
    double moved[3];
    double move = 0.0;
    for (int k = 0; k < 3; ++k) {
      moved[k] = Nearest(c[k], previous[k]);
      move += std::fabs(moved[k] - previous[k]);
    }
    if (bestMove < 0.0 || move < bestMove) {
      bestMove = move;
      std::memcpy(best, moved, sizeof best);
    }
  }
  for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(best[k]);
}

// The turn of a stored rotation key by a share of its angle.
Quaternion PartOfKey(const float value[4], double share) {
  const float part[4] = {static_cast<float>(value[0] * share), value[1], value[2], value[3]};
  return KeyRotation(part);
}

// A rotation track as a time line on the transform's angles.
void AddRotationTrack(ztAnimationD* animation, float* target, const Track& t, uint32_t endFrame, long* extra) {
  Quaternion q = KeyRotation(t.keys[0].value);
  const ztVector3D e = EulerDegrees(q);
  float angles[3] = {e.x, e.y, e.z};
  ListBuild b = StartList(t.keys[0].frame, angles);
  AppendKey(&b, Seconds(t.keys[0].frame), angles);
  for (int i = 1; i < t.count && b.whole; ++i) {
    const TrackKey& k = t.keys[i];
    const double degrees = std::fabs(static_cast<double>(k.value[0])) * kDegreesPerRadian;
    int steps = 1;
    if (std::isfinite(degrees) && degrees > kMaxTurnDegrees) {
      const double wanted = std::ceil(degrees / kMaxTurnDegrees);
      const double room = static_cast<double>(kMaxExtraKeys - *extra) + 1.0;
      steps = static_cast<int>(wanted < room ? wanted : room);
      *extra += steps - 1;
    }
    const double from = t.keys[i - 1].frame;
    const double to = k.frame;
    for (int s = 1; s <= steps; ++s) {
      const double share = static_cast<double>(s) / steps;
      AnglesNear(Compose(PartOfKey(k.value, share), q), angles, angles);
      AppendKey(&b, Seconds(from + (to - from) * share), angles);
    }
    q = Compose(KeyRotation(k.value), q);
  }
  EndList(&b, t.keys[t.count - 1].frame, endFrame, angles);
  AddTimeLine(animation, target, &b, Curve::kLinear);
}

// The animation's last frame: the segment's end, or the latest key of any track.
uint32_t EndFrame(const Keyframer* k) {
  uint32_t end = k->lastFrame;
  for (int i = 0; i < k->count; ++i) {
    for (const Track* t : {&k->nodes[i].position, &k->nodes[i].rotation, &k->nodes[i].scale}) {
      if (t->count > 0 && t->keys[t->count - 1].frame > end) end = t->keys[t->count - 1].frame;
    }
  }
  return end;
}

// True when the node has a track that moves (two keys or more) for its kind.
bool Moves(const KeyframerNode& n) {
  if (n.position.count >= 2) return true;
  return n.kind == NodeKind::kObject && (n.rotation.count >= 2 || n.scale.count >= 2);
}

}  // namespace

// One animation record per placed object node whose tracks move, linked to the node.
void AddTrackTimeLines(Loader* l) {
  const Keyframer* k = &l->keyframer;
  if (l->placedObjects == nullptr) return;
  const uint32_t end = EndFrame(k);
  long extra = 0;  // key frames added along turns so far
  for (int i = 0; i < k->count; ++i) {
    ztObjectNodeD* object = l->placedObjects[i];
    const KeyframerNode& n = k->nodes[i];
    if (object == nullptr || object->body.transform == nullptr || !Moves(n)) continue;
    ztAnimationD* animation = static_cast<ztAnimationD*>(CreateInDatabase(ZT_TYPE_ANIMATION));
    if (animation == nullptr) continue;
    if (ztLinkNodes(object, animation) != ZT_OK) continue;  // it stays in the database, empty
    ztTransformD* t = object->body.transform;
    if (n.position.count >= 2) AddVectorTrack(animation, &t->translation.x, n.position, end);
    if (n.kind != NodeKind::kObject) continue;
    if (n.rotation.count >= 2) AddRotationTrack(animation, &t->rotation.x, n.rotation, end, &extra);
    if (n.scale.count >= 2) AddVectorTrack(animation, &t->scale.x, n.scale, end);
  }
}

}  // namespace orvex::load3ds
