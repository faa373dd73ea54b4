// bench_support.h - what several benchmarks share: reading the process's memory figures, an
// offscreen window with its context and an engine instance to draw frames with, and reading
// and comparing the frames two programs drew.
#pragma once

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Orvex.h"

namespace orvex::bench {

// A line of /proc/self/status in kilobytes ("VmHWM:", "VmRSS:"), or -1.
inline long StatusKilobytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

// An offscreen window, its rendering context and an engine instance on it.
struct OffscreenEngine {
  HWND window = nullptr;
  CZentraOgl* context = nullptr;
  ztEngineD* engine = nullptr;

  // Opens a width x height window and its context; false when either cannot be made.
  bool OpenContext(int width, int height) {
    window = ztCreateOffscreenWindow(width, height);
    if (window == nullptr) return false;
    context = new CZentraOgl();
    const int created = context->CreateContext(window, nullptr);
    return created == ZT_CONTEXT_ACCELERATED || created == ZT_CONTEXT_NOT_ACCELERATED;
  }

  // Makes a fresh engine instance (deleting the earlier one) whose viewports span the window.
  bool NewEngine(int width, int height) {
    if (engine != nullptr) ztDelete(ZT_TYPE_ENGINE, engine);
    engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
    if (engine == nullptr) return false;
    ztSetWindowsMainCoord(&engine->viewports, width, height);
    return true;
  }

  // Releases the engine instance, the context and the window.
  void Close() {
    if (engine != nullptr) ztDelete(ZT_TYPE_ENGINE, engine);
    delete context;
    if (window != nullptr) ztDestroyOffscreenWindow(window);
    engine = nullptr;
    context = nullptr;
    window = nullptr;
  }
};

// The frame buffer of a width x height window as RGBA bytes, bottom row first.
inline std::vector<unsigned char> ReadFrame(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Pixels of two RGBA frames whose colour differs by more than tolerance in a channel.
inline long DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
  long differing = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(a[i + c] - b[i + c]) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

}  // namespace orvex::bench
