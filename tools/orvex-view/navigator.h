// navigator.h - how orvex-view turns input into camera motion. Window events and the events of
// a script take the same way: an InputEvent in window pixels (origin top left, y down) goes to
// the Navigator, which steers the camera through the library's navigation calls and says what
// the viewer has to do next (draw again, quit, a click to answer, a new mode to show).
// Header-only so that the tests drive it without a window.
#pragma once

#include <Orvex.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace orvex_view {

inline constexpr float kDegreesPerPixel = 0.5f;    // rotation of one pixel of left drag
inline constexpr float kWalkShare = 0.1f;          // a wheel notch walks this share of the framed distance
inline constexpr int kClickSlop = 3;               // a press and release this close (pixels) is a click
inline constexpr float kHalfAngle = 0.5f * 0.017453292f;  // half of one degree in radians
// The navigation modes in the order the mode key steps through them, from the initial one.
inline constexpr int kModeCycle[] = {ZT_NAV_EXAMINE, ZT_NAV_ORBIT, ZT_NAV_WALK, ZT_NAV_EYE_ROTATION, ZT_NAV_FIXED};
inline constexpr int kModeCount = sizeof(kModeCycle) / sizeof(kModeCycle[0]);

// The mouse buttons the viewer uses.
enum class Button { kNone, kLeft, kMiddle, kRight };

// What happened, in window pixels.
enum class EventKind { kMove, kPress, kRelease, kWheel, kKey };

// One input event. wheel is +1 for a notch away from the user, -1 towards; key is the key's
// X11 name ("m", "Escape").
struct InputEvent {
  EventKind kind = EventKind::kMove;
  int x = 0;
  int y = 0;
  Button button = Button::kNone;
  int wheel = 0;
  std::string key;
};

// What the viewer does after an event.
struct InputResult {
  bool redraw = false;       // the camera moved: draw again
  bool quit = false;         // Escape or q
  bool clicked = false;      // a left click at (x, y)
  bool modeChanged = false;  // the navigation mode changed: tell the user
  int x = 0;
  int y = 0;
};

// The name of a navigation mode, as the viewer prints it.
inline const char* ModeName(int mode) {
  switch (mode) {
    case ZT_NAV_EYE_ROTATION: return "eye rotation";
    case ZT_NAV_EXAMINE: return "examine";
    case ZT_NAV_ORBIT: return "orbit";
    case ZT_NAV_FIXED: return "fixed";
    case ZT_NAV_WALK: return "walk";
    default: return "unknown";
  }
}

// The mode after mode in the key's cycle (an unknown mode goes to the first).
inline int NextMode(int mode) {
  for (int i = 0; i < kModeCount; ++i) {
    if (kModeCycle[i] == mode) return kModeCycle[(i + 1) % kModeCount];
  }
  return kModeCycle[0];
}

// Steers one camera from input events.
class Navigator {
 public:
  // Takes the camera to steer, placed as the user first sees it: that position is what the
  // reset key returns to. windowHeight scales a right drag so that the scene follows the
  // pointer at the target's depth.
  void Attach(ztCameraD* camera, int windowHeight) {
    camera_ = camera;
    if (camera_ == nullptr) return;
    const float dx = camera->eye.x - camera->target.x;
    const float dy = camera->eye.y - camera->target.y;
    const float dz = camera->eye.z - camera->target.z;
    distance_ = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The next view computation saves this position for ztResetCameraToOriginalPosition.
    camera_->positionSaved = 0;
    ztCameraV2R(camera_);
    SetWindowHeight(windowHeight);
  }

  // Takes a new window height (after a resize).
  void SetWindowHeight(int height) { windowHeight_ = height > 0 ? height : 1; }

  // Acts on one event.
  InputResult Handle(const InputEvent& event) {
    InputResult result;
    switch (event.kind) {
      case EventKind::kPress:
        if (event.button == Button::kLeft || event.button == Button::kRight) {
          held_ = event.button;
          pressX_ = lastX_ = event.x;
          pressY_ = lastY_ = event.y;
        }
        break;
      case EventKind::kRelease:
        if (event.button == held_) {
          Drag(event.x, event.y, &result);
          held_ = Button::kNone;
          if (event.button == Button::kLeft && std::abs(event.x - pressX_) <= kClickSlop &&
              std::abs(event.y - pressY_) <= kClickSlop) {
            result.clicked = true;
            result.x = event.x;
            result.y = event.y;
          }
        }
        break;
      case EventKind::kMove:
        Drag(event.x, event.y, &result);
        break;
      case EventKind::kWheel:
        if (camera_ != nullptr && event.wheel != 0) {
          ztCameraWalk(camera_, static_cast<float>(event.wheel) * kWalkShare * distance_);
          result.redraw = true;
        }
        break;
      case EventKind::kKey:
        Key(event.key, &result);
        break;
    }
    return result;
  }

 private:
  // Moves the camera by the pointer's motion since the last event while a button is held.
  void Drag(int x, int y, InputResult* result) {
    const int dx = x - lastX_;
    const int dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    if (camera_ == nullptr || held_ == Button::kNone || (dx == 0 && dy == 0)) return;
    if (held_ == Button::kLeft) {
      // Window y grows downwards: dragging up turns the scene's front up.
      ztCameraMouse3DL(camera_, -kDegreesPerPixel * static_cast<float>(dx), -kDegreesPerPixel * static_cast<float>(dy));
    } else {
      // One pixel is the height of the view at the target's depth over the window height;
      // walk mode moves eye and target, so its steps go the other way for the same picture.
      const float perPixel = 2.0f * distance_ * std::tan(camera_->fieldOfView * kHalfAngle) /
                             static_cast<float>(windowHeight_);
      const float sign = camera_->navigationMode == ZT_NAV_WALK ? 1.0f : -1.0f;
      const float d[3] = {sign * perPixel * static_cast<float>(dx), sign * perPixel * static_cast<float>(dy), 0.0f};
      ztCameraTranslate(camera_, d);
    }
    result->redraw = true;
  }

  // The keys: the next navigation mode, a reset of the camera, quitting.
  void Key(const std::string& key, InputResult* result) {
    if (key == "Escape" || key == "q") {
      result->quit = true;
    } else if (camera_ == nullptr) {
      return;
    } else if (key == "m") {
      camera_->navigationMode = NextMode(camera_->navigationMode);
      result->modeChanged = true;
      result->redraw = true;
    } else if (key == "r") {
      ztResetCameraToOriginalPosition(camera_);
      ztResetCamera(camera_);
      result->redraw = true;
    }
  }

  ztCameraD* camera_ = nullptr;
  float distance_ = 1.0f;   // from the eye to the target where the camera was first placed
  int windowHeight_ = 1;
  Button held_ = Button::kNone;
  int pressX_ = 0;
  int pressY_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
};

}  // namespace orvex_view
