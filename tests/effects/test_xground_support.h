// test_xground_support.h - shared pieces of the animated-ground tests: a 640 x 480 offscreen
// fixture that proves no library block outlives a test and no GL error is left behind,
// viewports of a chosen rectangle, textures loaded from image files the test writes, and
// colour comparisons with a small tolerance.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <unistd.h>

#include "core/core.h"
#include "effects/effects.h"
#include "support/gl_fixture.h"

namespace xground_test {

using Rgba = std::array<uint8_t, 4>;

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kGrey = {51, 51, 51, 255};  // 0.2 in bytes
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};

// True when two colours differ by at most tolerance in every channel.
inline bool Near(const Rgba& a, const Rgba& b, int tolerance = 2) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int(a[i]) - int(b[i])) > tolerance) return false;
  }
  return true;
}

// Prints a colour in failure messages.
inline std::string Show(const Rgba& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ", " + std::to_string(c[3]) + ")";
}

// An image of width x height in one colour, with its lower-left quarter in another (so
// the orientation and each tile's origin show).
struct Picture {
  int width;
  int height;
  Rgba color;
  Rgba corner;  // colour of the lower-left quarter
};

// The offscreen window with its engine instance, the window's size given to the viewport
// list; every test ends without leaked blocks and without a pending GL error.
class XGroundGLTest : public orvex::test::GLTest {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  XGroundGLTest() : GLTest(kWidth, kHeight) {}

  void SetUp() override {
    before_ = orvex::LiveAllocationCount();
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    ClearWindow();
  }

  void TearDown() override {
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    GLTest::TearDown();
    EXPECT_EQ(orvex::LiveAllocationCount(), before_) << "library blocks leaked";
  }

  // Clears colour to transparent black and depth to 1 in the whole window.
  void ClearWindow() {
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // A viewport of a rectangle in the engine's list, made current (this sets the GL viewport).
  ztViewPortD* CurrentViewPort(int x, int y, int width, int height) {
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    vp->x = x;
    vp->y = y;
    vp->width = width;
    vp->height = height;
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
    ztVPSetCurrent(&engine_->viewports, vp);
    return vp;
  }

  // A texture (in the engine's database) loaded at its own size from a PNG file of the
  // picture, sampled with the nearest texel so that edges stay sharp.
  ztTextureD* TextureOf(const Picture& p) {
    ztImageD* image = ztCreateImage(p.width, p.height, ZT_IMAGE_FORMAT_RGBA, ZT_IMAGE_NOT_IN_DATABASE);
    if (image == nullptr) return nullptr;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const bool corner = x < p.width / 2 && y < p.height / 2;
        ztSetPixelImage(image, x, y, (corner ? p.corner : p.color).data());
      }
    }
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) /
         ("orvex_xground_" + std::to_string(getpid()) + "_" + std::to_string(p.width) + "x" +
          std::to_string(p.height) + ".png"))
            .string();
    const int saved = ztSaveImageFile(path.c_str(), image, nullptr);
    ztDelete(ZT_TYPE_IMAGE, image);
    if (saved != ZT_OK) return nullptr;
    ztTextureD* texture = ztCreateTexture(path.c_str(), ZT_TEXTURE_CREATE_NO_RESIZE);
    std::filesystem::remove(path);
    if (texture != nullptr) texture->filterFlags = ZT_TEXTURE_NEAREST;
    return texture;
  }

  // Ground parameters with only the flags set (nothing is drawn without a draw flag).
  static ztXGroundParamsD Params(unsigned flags) {
    ztXGroundParamsD p;
    ztInitXGroundParams(&p);
    p.flags = flags;
    return p;
  }

  long before_ = 0;
};

}  // namespace xground_test
