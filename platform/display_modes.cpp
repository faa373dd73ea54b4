// display_modes.cpp - display settings of the display that shows a window: read and switched
// through XRandR for X11 windows. An offscreen window is a display of its own whose mode is
// its size and which cannot be switched.
#include "platform/winsys_internal.h"

#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace orvex::win {
namespace {

constexpr uint32_t kModeFields = ZT_DM_BITSPERPEL | ZT_DM_PELSWIDTH | ZT_DM_PELSHEIGHT | ZT_DM_DISPLAYFREQUENCY;
constexpr uint32_t kOffscreenBitsPerPixel = 32;  // offscreen windows are read as 32-bit displays
constexpr int kFrequencyTolerance = 1;           // hertz a mode may differ from the one asked for
constexpr uint32_t kAnyFrequency = 1;            // 0 or 1 asks for the display's default rate

// Writes a mode into a settings record, keeping its size and driver-extra fields.
void WriteMode(DEVMODEA* s, uint32_t bits, uint32_t width, uint32_t height, uint32_t frequency) {
  s->dmFields = kModeFields;
  s->dmBitsPerPel = bits;
  s->dmPelsWidth = width;
  s->dmPelsHeight = height;
  s->dmDisplayFrequency = frequency;
}

// Bits per pixel of the screen's default depth (e.g. 32 for depth 24).
uint32_t ScreenBitsPerPixel(Display* d, int screen) {
  const int depth = DefaultDepth(d, screen);
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
  uint32_t bits = static_cast<uint32_t>(depth);
  for (int i = 0; formats != nullptr && i < count; ++i) {
    if (formats[i].depth == depth) bits = static_cast<uint32_t>(formats[i].bits_per_pixel);
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

// Refresh rate of a mode in whole hertz; 0 when the mode does not give its timings.
uint32_t ModeRate(const XRRModeInfo& m) {
  if (m.hTotal == 0 || m.vTotal == 0) return 0;
  const double rate = static_cast<double>(m.dotClock) / (static_cast<double>(m.hTotal) * m.vTotal);
  return static_cast<uint32_t>(rate + 0.5);
}

// The mode record of an id in the screen resources, or null.
const XRRModeInfo* FindMode(const XRRScreenResources* res, RRMode id) {
  for (int i = 0; i < res->nmode; ++i) {
    if (res->modes[i].id == id) return &res->modes[i];
  }
  return nullptr;
}

// The X11 screen, RandR resources and CRTC that show a window.
class WindowScreen {
 public:
  // Finds the CRTC under the window's origin (else the first one in use).
  explicit WindowScreen(const WindowRecord* w) : display_(w->display->x11) {
    XErrorTrap trap(display_);
    XWindowAttributes a{};
    if (XGetWindowAttributes(display_, w->x11Window, &a) == 0 || trap.Failed()) return;
    screen_ = XScreenNumberOfScreen(a.screen);
    root_ = RootWindow(display_, screen_);
    valid_ = true;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w->x11Window, root_, 0, 0, &x, &y, &child);
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display_, &eventBase, &errorBase)) return;
    resources_ = XRRGetScreenResourcesCurrent(display_, root_);
    if (resources_ == nullptr || trap.Failed()) return;
    for (int i = 0; i < resources_->ncrtc && crtc_ == nullptr; ++i) {
      XRRCrtcInfo* c = XRRGetCrtcInfo(display_, resources_, resources_->crtcs[i]);
      if (c == nullptr) continue;
      const bool inUse = c->mode != 0;
      const bool under = x >= c->x && y >= c->y && x < c->x + static_cast<int>(c->width) &&
                         y < c->y + static_cast<int>(c->height);
      if (inUse && (under || fallbackIndex_ < 0)) fallbackIndex_ = i;
      if (inUse && under) {
        crtc_ = c;
        crtcId_ = resources_->crtcs[i];
      } else {
        XRRFreeCrtcInfo(c);
      }
    }
    if (crtc_ == nullptr && fallbackIndex_ >= 0) {
      crtcId_ = resources_->crtcs[fallbackIndex_];
      crtc_ = XRRGetCrtcInfo(display_, resources_, crtcId_);
    }
  }

  // Frees the RandR records.
  ~WindowScreen() {
    if (crtc_ != nullptr) XRRFreeCrtcInfo(crtc_);
    if (resources_ != nullptr) XRRFreeScreenResources(resources_);
  }

  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  // Reads the current mode; false when the window is gone.
  bool Current(DEVMODEA* s) const {
    if (!valid_) return false;
    const uint32_t bits = ScreenBitsPerPixel(display_, screen_);
    const XRRModeInfo* m = crtc_ != nullptr ? FindMode(resources_, crtc_->mode) : nullptr;
    if (m != nullptr) {
      WriteMode(s, bits, m->width, m->height, ModeRate(*m));
    } else {
      WriteMode(s, bits, static_cast<uint32_t>(DisplayWidth(display_, screen_)),
                static_cast<uint32_t>(DisplayHeight(display_, screen_)), 0);
    }
    return true;
  }

  // Switches the CRTC to the mode the settings name: a DISP_CHANGE_ code.
  int Change(const DEVMODEA& wanted) const {
    DEVMODEA now{};
    if (!Current(&now) || crtc_ == nullptr) return DISP_CHANGE_FAILED;
    const uint32_t bits = (wanted.dmFields & ZT_DM_BITSPERPEL) != 0 ? wanted.dmBitsPerPel : now.dmBitsPerPel;
    const uint32_t width = (wanted.dmFields & ZT_DM_PELSWIDTH) != 0 ? wanted.dmPelsWidth : now.dmPelsWidth;
    const uint32_t height = (wanted.dmFields & ZT_DM_PELSHEIGHT) != 0 ? wanted.dmPelsHeight : now.dmPelsHeight;
    const uint32_t rate = (wanted.dmFields & ZT_DM_DISPLAYFREQUENCY) != 0 ? wanted.dmDisplayFrequency : 0;
    if (bits != now.dmBitsPerPel) return DISP_CHANGE_BADMODE;
    const XRRModeInfo* mode = MatchingMode(width, height, rate);
    if (mode == nullptr) return DISP_CHANGE_BADMODE;
    if (mode->id == crtc_->mode) return DISP_CHANGE_SUCCESSFUL;
    XErrorTrap trap(display_);
    const Status s = XRRSetCrtcConfig(display_, resources_, crtcId_, CurrentTime, crtc_->x, crtc_->y, mode->id,
                                      crtc_->rotation, crtc_->outputs, crtc_->noutput);
    if (s != RRSetConfigSuccess || trap.Failed()) return DISP_CHANGE_FAILED;
    return DISP_CHANGE_SUCCESSFUL;
  }

 private:
  // A mode of the CRTC's first output with that size and, unless any rate will do, rate.
  const XRRModeInfo* MatchingMode(uint32_t width, uint32_t height, uint32_t rate) const {
    if (crtc_->noutput < 1) return nullptr;
    XRROutputInfo* out = XRRGetOutputInfo(display_, resources_, crtc_->outputs[0]);
    if (out == nullptr) return nullptr;
    const XRRModeInfo* found = nullptr;
    for (int i = 0; i < out->nmode && found == nullptr; ++i) {
      const XRRModeInfo* m = FindMode(resources_, out->modes[i]);
      if (m == nullptr || m->width != width || m->height != height) continue;
      const uint32_t modeRate = ModeRate(*m);
      const bool rateFits = rate <= kAnyFrequency || modeRate == 0 ||
                            std::abs(static_cast<int>(modeRate) - static_cast<int>(rate)) <= kFrequencyTolerance;
      if (rateFits) found = m;
    }
    XRRFreeOutputInfo(out);
    return found;
  }

  Display* display_;
  int screen_ = 0;
  Window root_ = 0;
  bool valid_ = false;
  XRRScreenResources* resources_ = nullptr;
  XRRCrtcInfo* crtc_ = nullptr;
  RRCrtc crtcId_ = 0;
  int fallbackIndex_ = -1;
};

}  // namespace

bool EnumDisplaySettingsA(HWND window, int mode, DEVMODEA* settings) {
  if (InjectedFailure(Call::kEnumDisplaySettings)) return false;
  if (settings == nullptr || mode != ENUM_CURRENT_SETTINGS) return false;
  const WindowRecord* w = FindWindow(reinterpret_cast<uintptr_t>(window));
  if (w == nullptr || w->kind == WindowKind::kOffscreen) {
    const uint32_t width = w != nullptr ? static_cast<uint32_t>(w->width) : 0;
    const uint32_t height = w != nullptr ? static_cast<uint32_t>(w->height) : 0;
    WriteMode(settings, kOffscreenBitsPerPixel, width, height, 0);
    return true;
  }
  return WindowScreen(w).Current(settings);
}

int ChangeDisplaySettingsA(HWND window, const DEVMODEA* settings, uint32_t) {
  const WindowRecord* w = FindWindow(reinterpret_cast<uintptr_t>(window));
  if (settings == nullptr) return DISP_CHANGE_BADMODE;
  if (w == nullptr || w->kind == WindowKind::kOffscreen) return DISP_CHANGE_FAILED;
  return WindowScreen(w).Change(*settings);
}

}  // namespace orvex::win
