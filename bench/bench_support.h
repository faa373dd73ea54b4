// bench_support.h - what several benchmarks share: reading the process's memory figures, and
// an offscreen window with its context and an engine instance to draw frames with.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

}  // namespace orvex::bench
