// The bounding-box renderer: a node's bounds drawn as a solid box in its material's first
// pass, plain or textured, with the blend block unbound afterwards; read back as pixels.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>

#include "core/core.h"
#include "render/render.h"
#include "support/gl_fixture.h"

namespace {

using orvex::test::GLTest;
using Rgba = std::array<uint8_t, 4>;

constexpr Rgba kClear = {0, 0, 0, 0};

class BoundingBoxTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(gl_.controller(), nullptr);
    ztSetZentraShading(ZT_SHADING_UNLIT);  // the pass's diffuse colour is what is drawn
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    body_.bounds.min = {-0.5f, -0.5f, -0.5f};
    body_.bounds.max = {0.5f, 0.5f, 0.5f};
  }

  void TearDown() override {
    if (material_ != nullptr) ztDelete(ZT_TYPE_MATERIAL, material_);
    GLTest::TearDown();
  }

  // A material whose one pass has this diffuse colour.
  ztOsrD* GiveMaterial(float r, float g, float b) {
    material_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
    ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
    const float diffuse[4] = {r, g, b, 1};
    std::copy(diffuse, diffuse + 4, p->colors.diffuse);
    ztAddOsr(&material_->passes, p);
    body_.material = material_;
    return p;
  }

  // A 2 x 1 texture: green on the left, blue on the right, sampled nearest.
  static GLuint TwoColourTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const uint8_t texels[8] = {0, 255, 0, 255, 0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
  }

  ztNodeBodyD body_{};
  ztMaterialD* material_ = nullptr;
};

TEST_F(BoundingBoxTest, PlainBoxCoversTheBoundsInThePassColour) {
  ASSERT_TRUE(IsEnabled(GL_CULL_FACE));
  GiveMaterial(1, 0, 0);
  orvex::RenderBoundingBox(&body_);
  EXPECT_EQ(Pixel(32, 32), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(20, 44), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(12, 32), kClear);
  EXPECT_EQ(Pixel(32, 52), kClear);
  // With back faces culled, what is left is the face nearest the eye (z = 0.5 in a depth
  // range of -10 to 10): every face winds counter-clockwise seen from outside.
  EXPECT_NEAR(Depth(32, 32), 0.475f, 1e-3f);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BoundingBoxTest, BlendBlockIsUnboundAndColoursStay) {
  ztOsrD* p = GiveMaterial(0, 1, 0);
  p->blend.sourceFactor = GL_SRC_ALPHA;
  p->blend.destinationFactor = GL_ONE;
  orvex::RenderBoundingBox(&body_);
  EXPECT_EQ(GetInt(GL_BLEND_SRC_RGB), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ZERO);
  const std::array<float, 4> color = GetFloat4(GL_CURRENT_COLOR);
  EXPECT_FLOAT_EQ(color[1], 1.0f);
}

TEST_F(BoundingBoxTest, TexturedBoxCarriesTextureCoordinates) {
  ztOsrD* p = GiveMaterial(1, 1, 1);
  p->frontFlags = ZT_PASS_TEXTURED_BOX;
  ztTextureD* texture = static_cast<ztTextureD*>(ztNew(ZT_TYPE_TEXTURE));
  texture->glName = TwoColourTexture();
  p->textures.count = 1;
  p->textures.textures[0] = texture;
  orvex::RenderBoundingBox(&body_);
  // The front face runs from s = 0 at the minimum x to s = 1 at the maximum x.
  EXPECT_EQ(Pixel(24, 32), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(40, 32), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
  ztDelete(ZT_TYPE_TEXTURE, texture);
}

TEST_F(BoundingBoxTest, TexturedBoxWithoutTexturesBindsNone) {
  ztOsrD* p = GiveMaterial(1, 0, 0);
  p->frontFlags = ZT_PASS_TEXTURED_BOX;
  orvex::RenderBoundingBox(&body_);
  EXPECT_EQ(Pixel(32, 32), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(BoundingBoxTest, BodyWithoutMaterialUsesTheCurrentOne) {
  ztMaterialD* current = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  ztOsrD* p = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  p->colors.diffuse[0] = 0;  // cyan
  ztAddOsr(&current->passes, p);
  ztZentraControlerD* c = gl_.controller();
  ztMaterialD* before = c->currentMaterial;
  c->currentMaterial = current;
  orvex::RenderBoundingBox(&body_);
  c->currentMaterial = before;
  EXPECT_EQ(Pixel(32, 32), (Rgba{0, 255, 255, 255}));
  ztDelete(ZT_TYPE_MATERIAL, current);
}

TEST_F(BoundingBoxTest, NoPassNoMaterialOrNoBodyDrawsNothing) {
  ztZentraControlerD* c = gl_.controller();
  ztMaterialD* before = c->currentMaterial;
  material_ = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  body_.material = material_;
  orvex::RenderBoundingBox(&body_);  // a material without passes
  body_.material = nullptr;
  c->currentMaterial = nullptr;
  orvex::RenderBoundingBox(&body_);  // no material anywhere
  c->currentMaterial = before;
  orvex::RenderBoundingBox(nullptr);
  EXPECT_EQ(Pixel(32, 32), kClear);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
