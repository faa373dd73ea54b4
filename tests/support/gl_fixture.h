// gl_fixture.h - the fixture every GL test uses: an offscreen CZentraOgl of a chosen size (an
// EGL pbuffer, no display needed), an engine instance, and helpers that read pixels and state.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Orvex.h"

namespace orvex::test {

// An offscreen window with a rendering context on it.
class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext() { Close(); }
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes a width x height window and a context on it (params may be null): the result of
  // CreateContext, or ZT_ERR_CTX_NO_WINDOW when the window could not be made.
  int Open(int width, int height, ztCreateGLContextParamsD* params = nullptr);
  // Destroys the context object, then the window.
  void Close();

  // The context object (valid between Open and Close).
  CZentraOgl& context() { return *context_; }
  // The window, or null.
  HWND window() const { return window_; }
  // The context's controller, or null.
  ztZentraControlerD* controller() { return context_ ? context_->GetCurrentControler() : nullptr; }

 private:
  HWND window_ = nullptr;
  std::unique_ptr<CZentraOgl> context_;
};

// An offscreen context of width x height made current, with an engine instance from
// ztNew(100). Derived fixtures pick another size through the constructor.
class GLTest : public ::testing::Test {
 protected:
  explicit GLTest(int width = 64, int height = 64) : width_(width), height_(height) {}

  void SetUp() override;
  void TearDown() override;

  // The RGBA bytes of one pixel (origin bottom left).
  std::array<uint8_t, 4> Pixel(int x, int y) const;
  // The RGBA bytes of a rectangle, rows from the bottom.
  std::vector<uint8_t> ReadPixels(int x, int y, int width, int height) const;
  // The depth value of one pixel, 0..1.
  float Depth(int x, int y) const;

  // One integer state value.
  static int GetInt(GLenum pname);
  // Four integer state values.
  static std::array<int, 4> GetInt4(GLenum pname);
  // One float state value.
  static float GetFloat(GLenum pname);
  // Four float state values.
  static std::array<float, 4> GetFloat4(GLenum pname);
  // True when a capability is enabled.
  static bool IsEnabled(GLenum capability);
  // Clears and returns the first pending GL error (GL_NO_ERROR when none).
  static GLenum TakeGLError();

  const int width_;
  const int height_;
  OffscreenContext gl_;
  ztEngineD* engine_ = nullptr;  // null until the engine instance can be created
};

}  // namespace orvex::test
