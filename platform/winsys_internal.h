// winsys_internal.h - the records behind the window-system handles, shared by winsys.cpp
// and display_modes.cpp only (the one place besides them that sees EGL and X11 types).
//
// Handles are serial numbers, not addresses: a handle that was destroyed is never handed out
// again, so a stale or foreign handle is recognised as such instead of being dereferenced.
#pragma once

#include "platform/winsys.h"

#include <EGL/egl.h>
#include <X11/Xlib.h>

namespace orvex::win {

// What a window draws into.
enum class WindowKind { kOffscreen, kX11 };

// One EGL display in use, shared by the windows and contexts made on it.
struct DisplayRecord {
  EGLDisplay egl;             // the initialised EGL display
  Display* x11;               // the host's X11 display, or null for the surfaceless platform
  int users;                  // windows and contexts holding the display
  DisplayRecord* next;        // next display in use
  DisplayRecord* previous;    // previous display in use
};

// A live window.
struct WindowRecord {
  uintptr_t handle;           // the HWND (and HDC) value
  WindowKind kind;            // offscreen or X11
  int width;                  // offscreen size in pixels (X11 windows are asked each time)
  int height;
  DisplayRecord* display;     // EGL display of the window
  EGLConfig* configs;         // the window's pixel formats, format i at configs[i - 1]
  int configCount;            // number of pixel formats
  int pixelFormat;            // format set on the window, 0 when none
  EGLSurface surface;         // drawing surface, made when the pixel format is set
  Window x11Window;           // the host's window (X11 windows)
  HPALETTE selectedPalette;   // palette selected into the device context
  WindowRecord* next;         // next live window
  WindowRecord* previous;     // previous live window
};

// The live window of a handle (HWND or HDC value), or null.
WindowRecord* FindWindow(uintptr_t handle);

// Catches the X11 errors of the requests made while it lives, so that a bad window or a
// refused mode change is reported instead of ending the process in Xlib's default handler.
class XErrorTrap {
 public:
  // Starts catching errors on display.
  explicit XErrorTrap(Display* display);
  // Waits for the server's answers and restores the previous handler.
  ~XErrorTrap();
  // True when an error arrived since the trap started (waits for the server first).
  bool Failed();

 private:
  Display* display_;
  XErrorHandler previous_;
};

}  // namespace orvex::win
