// orbit.h - the camera turn of orvex-render's --orbit, built as a host builds any animation:
// key frames of the eye's positions round the target, one every few degrees, played by a
// Catmull-Rom time line on the camera's eye, forwards once over the animation's length, in an
// animation record linked to the camera. ztAnimate then moves the eye; ztCameraV2R makes it
// the eye the frame is drawn from. Header-only so that the tests build the same turn.
#pragma once

#include <Orvex.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace orvex_render {

inline constexpr float kOrbitKeyDegrees = 10.0f;  // at most this turn between two key frames
inline constexpr int kOrbitMinSegments = 3;       // Catmull-Rom needs four key frames
inline constexpr float kOrbitRadians = 0.017453292f;

// The eye positions the key frames point at; they must outlive the engine instance's ticks.
using OrbitKeys = std::vector<std::array<float, 3>>;

// v turned by `degrees` about the unit axis u (Rodrigues' rotation).
inline std::array<float, 3> TurnedAbout(const std::array<float, 3>& v, const std::array<float, 3>& u, float degrees) {
  const float c = std::cos(degrees * kOrbitRadians);
  const float s = std::sin(degrees * kOrbitRadians);
  const float dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  const std::array<float, 3> cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  std::array<float, 3> out;
  for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + u[i] * dot * (1.0f - c);
  return out;
}

// Animates the camera's eye round its target about its up direction by `degrees` over
// `seconds`; the record, list and time line go into the current engine instance's database
// and are freed with it. False with the reason when a record cannot be made.
inline bool AddOrbit(ztCameraD* camera, float degrees, float seconds, OrbitKeys* keys, std::string* error) {
  if (camera == nullptr || degrees == 0.0f || !(seconds > 0.0f)) return true;  // nothing turns
  const float upLength = std::sqrt(camera->up.x * camera->up.x + camera->up.y * camera->up.y + camera->up.z * camera->up.z);
  if (!(upLength > 0.0f)) return true;
  const std::array<float, 3> axis = {camera->up.x / upLength, camera->up.y / upLength, camera->up.z / upLength};
  const std::array<float, 3> centre = {camera->target.x, camera->target.y, camera->target.z};
  const std::array<float, 3> arm = {camera->eye.x - centre[0], camera->eye.y - centre[1], camera->eye.z - centre[2]};
  const int segments = std::max(kOrbitMinSegments, static_cast<int>(std::ceil(std::fabs(degrees) / kOrbitKeyDegrees)));
  keys->assign(static_cast<size_t>(segments) + 1, {});

  ztAnimationD* animation = static_cast<ztAnimationD*>(ztCreateNode(ZT_TYPE_ANIMATION));
  ztKeyFrameListD* list = static_cast<ztKeyFrameListD*>(ztNew(ZT_TYPE_KEY_FRAME_LIST));
  ztTimeLineD* line = ztCreateTimeLine(&camera->eye.x, ZT_TYPE_VECTOR3_A, ZT_INTERPOLATE_CATMULL_ROM, ZT_PLAY_FORWARD_ONCE);
  bool made = animation != nullptr && list != nullptr && line != nullptr;
  for (int i = 0; made && i <= segments; ++i) {
    const float share = static_cast<float>(i) / static_cast<float>(segments);
    const std::array<float, 3> turned = TurnedAbout(arm, axis, degrees * share);
    for (int c = 0; c < 3; ++c) (*keys)[i][c] = centre[c] + turned[c];
    ztKeyFrameD* key = ztCreateKeyFrame(seconds * share, (*keys)[i].data());
    made = key != nullptr;
    ztAddKeyFrame(list, key);
  }
  if (!made) {
    ztDelete(ZT_TYPE_TIME_LINE, line);
    ztDelete(ZT_TYPE_KEY_FRAME_LIST, list);
    *error = "cannot create the --orbit animation (out of memory)";
    return false;
  }
  ztSetKeyFrameList(line, list);
  ztAddTimeLine(animation, line);
  ztLinkNodes(camera, animation);
  return true;
}

}  // namespace orvex_render
