// The fixture the geometry renderers' tests share: an offscreen context with its engine, a
// world for the frame statistics, unlit colour shading and the identity projection (a model's
// coordinates are normalised device coordinates), with helpers that read pixels and the side
// state a pass may change.
#pragma once

#include "support/gl_fixture.h"
#include "view/view.h"

#include <array>
#include <cstdint>
#include <vector>

namespace geometry_test {

using Rgba = std::array<uint8_t, 4>;

constexpr Rgba kWhiteTexel = {255, 255, 255, 255};  // the fill of WhiteTexture

// A white 2 x 2 texture (nearest filter, replace mode) taking the mesh's coordinates (or
// generating its own).
inline ztTextureD* WhiteTexture(int generationFlags = 0) {
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = ztCreateFilledImage(2, 2, ZT_IMAGE_FORMAT_RGB, kWhiteTexel.data(), 0);
  params.loadFlags = 0;
  params.filterFlags = ZT_TEXTURE_NEAREST;
  params.environmentFlags = ZT_TEXENV_REPLACE;
  params.generationFlags = generationFlags;
  return ztCreateTextureXt(&params);
}

class RenderTest : public orvex::test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    c_ = gl_.controller();
    ASSERT_NE(c_, nullptr);
    world_ = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world_;
    ztSetZentraShading(ZT_SHADING_UNLIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Clear();
  }
  void TearDown() override {
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
    GLTest::TearDown();
  }

  // Clears colour, depth and the frame statistics.
  void Clear() {
    ztClear(ZT_CLEAR_COLOR | ZT_CLEAR_DEPTH);
    world_->facesDrawn = world_->verticesDrawn = world_->textureVerticesDrawn = 0;
  }

  // The pixel at normalised device coordinates (x, y).
  Rgba At(float x, float y) const {
    return Pixel(static_cast<int>((x + 1.0f) * 0.5f * width_), static_cast<int>((y + 1.0f) * 0.5f * height_));
  }

  // True when no pixel of the window holds anything but the clear colour.
  bool WindowClear() const {
    for (uint8_t byte : ReadPixels(0, 0, width_, height_)) {
      if (byte != 0) return false;
    }
    return true;
  }

  // Fails unless every state a side may change is back at the engine's default.
  void ExpectSideStatesRestored(const char* context) {
    EXPECT_TRUE(IsEnabled(GL_CULL_FACE)) << context;
    EXPECT_EQ(GetInt(GL_FRONT_FACE), GL_CCW) << context;
    EXPECT_EQ(GetInt(GL_LIGHT_MODEL_TWO_SIDE), 0) << context;
    const std::array<int, 4> mode = GetInt4(GL_POLYGON_MODE);
    EXPECT_EQ(mode[0], GL_FILL) << context;
    EXPECT_EQ(mode[1], GL_FILL) << context;
    EXPECT_EQ(GetFloat(GL_LINE_WIDTH), 1.0f) << context;
    EXPECT_EQ(GetFloat(GL_POINT_SIZE), 1.0f) << context;
    EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH) << context;
  }

  // Draws the model with a selection callback in selection mode through a one-pixel pick
  // region at normalised device coordinates (x, y) under the name kName: the names of the
  // hit, empty when nothing was hit.
  std::vector<GLuint> Pick(ztModelCallbackD select, ztModelNodeD* n, float x, float y, unsigned flags) {
    constexpr GLuint kName = 77;
    std::array<GLuint, 64> buffer{};
    const int viewport[4] = {0, 0, width_, height_};
    double pick[orvex::kMatrixElements];
    EXPECT_TRUE(orvex::PickMatrix((x + 1.0) * 0.5 * width_, (y + 1.0) * 0.5 * height_, 1, 1, viewport, pick));
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(pick);
    glMatrixMode(GL_MODELVIEW);
    glLoadName(kName);
    select(n, flags);
    const GLint hits = glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    std::vector<GLuint> names;
    if (hits >= 1) names.assign(buffer.begin() + 3, buffer.begin() + 3 + buffer[0]);
    return names;
  }

  ztZentraControlerD* c_ = nullptr;
  ztWorldD* world_ = nullptr;
};

}  // namespace geometry_test
