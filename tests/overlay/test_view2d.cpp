// The 2D view and its immediate drawing: the vertices the emitters send (read back through
// GL feedback), pixels of lines, quads and circles at known places, the colour state that
// open and close record and restore, and a quad drawn through a material's pass.
#include "support/gl_fixture.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A pixel of the 2D view drawn white, and the black the tests clear to.
constexpr std::array<uint8_t, 4> kWhite = {255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kBlack = {0, 0, 0, 0};
// Tolerance of vertices computed with sin and cos.
constexpr float kRimTolerance = 1e-4f;

// A 64 x 64 window in the 2D view, cleared to transparent black.
class View2D : public orvex::test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
  }

  // One vertex read back through feedback: window position and texture coordinate.
  struct FeedbackVertex {
    float x, y, s, t;
  };
  // One primitive read back through feedback: its token and its vertices.
  struct Primitive {
    int token;
    std::vector<FeedbackVertex> vertices;
  };

  // Runs draw in the 2D view in feedback mode and returns the primitives it produced.
  static std::vector<Primitive> Feedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    uint8_t state[3] = {};
    ztOpenView2D(state);
    draw();
    ztCloseView2D(state);
    const int n = glRenderMode(GL_RENDER);
    std::vector<Primitive> out;
    constexpr int kVertexFloats = 3 + 4 + 4;
    auto vertex = [&](int at) { return FeedbackVertex{buffer[at], buffer[at + 1], buffer[at + 7], buffer[at + 8]}; };
    for (int i = 0; i < n;) {
      const int token = static_cast<int>(buffer[i++]);
      Primitive p{token, {}};
      int count = 0;
      if (token == GL_POLYGON_TOKEN) count = static_cast<int>(buffer[i++]);
      else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) count = 2;
      else if (token == GL_POINT_TOKEN) count = 1;
      for (int k = 0; k < count; ++k, i += kVertexFloats) p.vertices.push_back(vertex(i));
      out.push_back(p);
    }
    return out;
  }

  // The distinct vertices of the polygons draw produces.
  static std::vector<FeedbackVertex> Corners(const std::function<void()>& draw) {
    std::vector<FeedbackVertex> out;
    for (const Primitive& p : Feedback(draw))
      for (const FeedbackVertex& v : p.vertices)
        if (!Has(out, v)) out.push_back(v);
    return out;
  }

  // True when the list holds the vertex (positions and coordinates within float error).
  static bool Has(const std::vector<FeedbackVertex>& list, const FeedbackVertex& v) {
    for (const FeedbackVertex& w : list)
      if (std::fabs(w.x - v.x) < kRimTolerance && std::fabs(w.y - v.y) < kRimTolerance &&
          std::fabs(w.s - v.s) < kRimTolerance && std::fabs(w.t - v.t) < kRimTolerance)
        return true;
    return false;
  }

  // Runs draw in the 2D view in white.
  static void Draw(const std::function<void()>& draw) {
    uint8_t state[3] = {};
    ztOpenView2D(state);
    ztSetColor4ub(255, 255, 255, 255);
    draw();
    ztCloseView2D(state);
  }
};

TEST_F(View2D, CentredQuadsUseIntegerHalves) {
  const auto corners = Corners([] {
    ztBeginDrawQuad();
    ztDrawCenteredQuad2D(10, 10, 5, 5, 0.0f);
    ztEndDraw();
  });
  const std::vector<FeedbackVertex> expected = {{8, 8, 0, 0}, {12, 8, 0, 0}, {12, 12, 0, 0}, {8, 12, 0, 0}};
  ASSERT_EQ(corners.size(), expected.size());
  for (const FeedbackVertex& e : expected) EXPECT_TRUE(Has(corners, e)) << e.x << ", " << e.y;
}

TEST_F(View2D, QuadTextureCoordinatesOnlyForAPositiveRepeat) {
  struct Case {
    float t;
    float farCorner;   // texture coordinate at the far corner
    float nearCorner;  // texture coordinate at the bottom-left corner
  };
  // Without a repeat the quad keeps the current coordinate (0.25 here).
  const Case cases[] = {{2.0f, 2.0f, 0.0f}, {0.0f, 0.25f, 0.25f}, {-1.0f, 0.25f, 0.25f}};
  for (const Case& c : cases) {
    glTexCoord2f(0.25f, 0.25f);
    const auto corners = Corners([&] {
      ztBeginDrawQuad();
      ztDrawQuad2D(4, 4, 10, 10, c.t);
      ztEndDraw();
    });
    ASSERT_EQ(corners.size(), 4u) << c.t;
    EXPECT_TRUE(Has(corners, {14, 14, c.farCorner, c.farCorner})) << c.t;
    EXPECT_TRUE(Has(corners, {4, 4, c.nearCorner, c.nearCorner})) << c.t;
    EXPECT_TRUE(Has(corners, {14, 4, c.farCorner, c.nearCorner})) << c.t;
  }
}

TEST_F(View2D, CirclesStartAboveTheCentre) {
  const auto outline = Feedback([] { ztDrawCircle(32, 32, 10, 4); });
  ASSERT_EQ(outline.size(), 4u);  // a loop of four points: four segments
  const float expected[4][2] = {{32, 42}, {42, 32}, {32, 22}, {22, 32}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(outline[i].vertices[0].x, expected[i][0], kRimTolerance) << i;
    EXPECT_NEAR(outline[i].vertices[0].y, expected[i][1], kRimTolerance) << i;
  }
  // A fan of the centre and five rim points is four triangles, the first and last rim point
  // both straight above the centre.
  const auto fan = Feedback([] { ztDrawFillCircle(32, 32, 10, 4); });
  ASSERT_EQ(fan.size(), 4u);
  EXPECT_NEAR(fan[0].vertices[1].y, 42.0f, kRimTolerance);
  EXPECT_NEAR(fan[3].vertices[2].x, 32.0f, kRimTolerance);
  EXPECT_NEAR(fan[3].vertices[2].y, 42.0f, kRimTolerance);
  // Fewer than one step sends the centre alone: nothing is drawn.
  for (int n : {0, -3}) EXPECT_TRUE(Feedback([&] { ztDrawFillCircle(32, 32, 10, n); }).empty()) << n;
  EXPECT_TRUE(Feedback([] { ztDrawCircle(32, 32, 10, 0); }).empty());
}

TEST_F(View2D, ShapesLightThePixelsWhereTheyAreDrawn) {
  Draw([] {
    ztBeginDrawQuad();
    ztDrawQuad2D(4, 4, 10, 6, 0.0f);  // pixels x 4..13, y 4..9
    ztEndDraw();
    ztBeginDrawLines();
    ztDrawLine2D(20, 40, 60, 40);
    ztEndDraw();
    ztDrawFillCircle(40, 16, 6, 32);
    ztDrawCircle(12, 50, 8, 64);
  });
  EXPECT_EQ(Pixel(4, 4), kWhite);
  EXPECT_EQ(Pixel(13, 9), kWhite);
  EXPECT_EQ(Pixel(14, 9), kBlack);
  EXPECT_EQ(Pixel(13, 10), kBlack);
  // A horizontal line on a pixel boundary lights one of the two rows it touches.
  const bool line = Pixel(40, 40) == kWhite || Pixel(40, 39) == kWhite;
  EXPECT_TRUE(line);
  EXPECT_EQ(Pixel(10, 40), kBlack);
  EXPECT_EQ(Pixel(40, 16), kWhite);   // inside the filled circle
  EXPECT_EQ(Pixel(40, 24), kBlack);   // beyond its rim
  EXPECT_EQ(Pixel(12, 50), kBlack);   // an outline leaves its centre empty
  const bool rim = Pixel(12, 57) == kWhite || Pixel(12, 58) == kWhite;
  EXPECT_TRUE(rim);
}

TEST_F(View2D, OpenAndCloseRestoreLightingCullingAndColourMaterial) {
  for (int bits = 0; bits < 8; ++bits) {
    const bool colourMaterial = (bits & 1) != 0, lighting = (bits & 2) != 0, culling = (bits & 4) != 0;
    colourMaterial ? glEnable(GL_COLOR_MATERIAL) : glDisable(GL_COLOR_MATERIAL);
    lighting ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    uint8_t state[3] = {};
    ztOpenView2D(state);
    EXPECT_TRUE(IsEnabled(GL_COLOR_MATERIAL)) << bits;
    EXPECT_FALSE(IsEnabled(GL_LIGHTING)) << bits;
    EXPECT_FALSE(IsEnabled(GL_CULL_FACE)) << bits;
    EXPECT_TRUE(IsEnabled(GL_ALPHA_TEST)) << bits;
    EXPECT_EQ(GetInt(GL_BLEND_DST_RGB), GL_ZERO) << bits;
    ztCloseView2D(state);
    EXPECT_EQ(IsEnabled(GL_COLOR_MATERIAL), colourMaterial) << bits;
    EXPECT_EQ(IsEnabled(GL_LIGHTING), lighting) << bits;
    EXPECT_EQ(IsEnabled(GL_CULL_FACE), culling) << bits;
    EXPECT_FALSE(IsEnabled(GL_BLEND)) << bits;
    EXPECT_FALSE(IsEnabled(GL_ALPHA_TEST)) << bits;
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW) << bits;
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1) << bits;
    EXPECT_EQ(GetInt(GL_PROJECTION_STACK_DEPTH), 1) << bits;
  }
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(View2D, MaterialQuadDrawsThroughTheFirstPassAndNothingWithoutOne) {
  const uint8_t red[4] = {255, 0, 0, 255};
  ztImageD* image = ztCreateFilledImage(4, 4, ZT_IMAGE_FORMAT_RGBA, red, ZT_IMAGE_NOT_IN_DATABASE);
  ASSERT_NE(image, nullptr);
  ztTextureParamsD params;
  ztInitTextureParams(&params);
  params.image = image;
  params.addToDatabase = 0;
  ztTextureD* texture = ztCreateTextureXt(&params);
  ASSERT_NE(texture, nullptr);
  ztMaterialD* material = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  ztMaterialD* empty = static_cast<ztMaterialD*>(ztNew(ZT_TYPE_MATERIAL));
  ztOsrD* pass = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  pass->textures.count = 1;
  pass->textures.textures[0] = texture;
  ztAddOsr(&material->passes, pass);
  ztBlendD* blend = static_cast<ztBlendD*>(ztNew(ZT_TYPE_BLEND));
  Draw([&] {
    ztDrawQuad2DMat(material, blend, 10, 10, 20, 20, 1.0f);
    ztDrawQuad2DMat(empty, nullptr, 40, 40, 10, 10, 1.0f);
    ztDrawQuad2DMat(nullptr, nullptr, 40, 40, 10, 10, 1.0f);
  });
  EXPECT_EQ(Pixel(20, 20), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(45, 45), kBlack);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  ztDelete(ZT_TYPE_BLEND, blend);
  ztDelete(ZT_TYPE_MATERIAL, material);
  ztDelete(ZT_TYPE_MATERIAL, empty);
  ztDelete(ZT_TYPE_TEXTURE, texture);
  ztDelete(ZT_TYPE_IMAGE, image);
}

}  // namespace
