// Bitmap fonts: creation and its database rule, the quads and texture coordinates text
// becomes (read back through GL feedback in a pixel-exact orthographic view set up here),
// the centring rule, bytes from 0x80 up taken unsigned, and null fonts left alone.
#include "support/gl_fixture.h"
#include "overlay/test_font_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;                 // the fixture's window, one unit per pixel
constexpr int kFeedbackFloats = 4096;     // room for the feedback of a few glyphs
constexpr int kVertexFloats = 11;         // GL_3D_COLOR_TEXTURE: x y z, r g b a, s t r q
constexpr float kCell = 0.0625f;          // a sheet cell's side in texture coordinates
constexpr float kTolerance = 1e-4f;

// One fed-back vertex: window position, colour and texture coordinates.
struct FedVertex {
  float x, y;
  float color[4];
  float s, t;
};

// A glyph sheet texture kept out of the database, over an image the test owns.
struct SheetTexture {
  ztImageD* image = nullptr;
  ztTextureD* texture = nullptr;
  SheetTexture() {
    image = ztCreateImage(16, 16, ZT_IMAGE_FORMAT_RGBA, ZT_IMAGE_NOT_IN_DATABASE);
    ztTextureParamsD params;
    ztInitTextureParams(&params);
    params.image = image;
    params.addToDatabase = 0;
    texture = ztCreateTextureXt(&params);
  }
  ~SheetTexture() {
    if (texture != nullptr) ztDelete(ZT_TYPE_TEXTURE, texture);
    if (image != nullptr) ztDelete(ZT_TYPE_IMAGE, image);
  }
};

class FontTest : public orvex::test::GLTest {
 protected:
  FontTest() : GLTest(kSide, kSide) {}

  void SetUp() override {
    GLTest::SetUp();
    font_test::SetPixelProjection(kSide, kSide);
  }

  // A font on the test sheet, kept out of the database.
  ztFont2DD* MakeFont(int w, int h, int s) {
    ztFont2DD* font = ztCreateFont2D(sheet_.texture, w, h, s, ZT_FONT2D_NOT_IN_DATABASE);
    fonts_.push_back(font);
    return font;
  }

  void TearDown() override {
    for (ztFont2DD* f : fonts_) ztDelete(ZT_TYPE_FONT2D, f);
    GLTest::TearDown();
  }

  // The vertices of everything drawn by draw(), in feedback order.
  template <typename Draw>
  static std::vector<FedVertex> Feedback(Draw draw) {
    std::vector<float> buffer(kFeedbackFloats);
    glFeedbackBuffer(kFeedbackFloats, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const int used = glRenderMode(GL_RENDER);
    std::vector<FedVertex> vertices;
    for (int i = 0; i < used;) {
      const int token = static_cast<int>(buffer[i++]);
      if (token != GL_POLYGON_TOKEN) continue;
      const int n = static_cast<int>(buffer[i++]);
      for (int v = 0; v < n; ++v, i += kVertexFloats) {
        const float* f = &buffer[i];
        vertices.push_back({f[0], f[1], {f[3], f[4], f[5], f[6]}, f[7], f[8]});
      }
    }
    return vertices;
  }

  SheetTexture sheet_;
  std::vector<ztFont2DD*> fonts_;
};

// True when some vertex sits at (x, y) with texture coordinates (s, t).
bool HasCorner(const std::vector<FedVertex>& vs, float x, float y, float s, float t) {
  for (const FedVertex& v : vs) {
    if (std::fabs(v.x - x) < kTolerance && std::fabs(v.y - y) < kTolerance &&
        std::fabs(v.s - s) < kTolerance && std::fabs(v.t - t) < kTolerance) {
      return true;
    }
  }
  return false;
}

// ---- Creation -----------------------------------------------------------------------------

TEST_F(FontTest, CreationBlendsBySourceAlphaAndFollowsTheDatabaseFlag) {
  ASSERT_NE(engine_, nullptr);
  ASSERT_NE(sheet_.texture, nullptr);
  EXPECT_EQ(ztCreateFont2D(nullptr, 8, 16, 0, 0), nullptr);

  ztFont2DD* stored = ztCreateFont2D(sheet_.texture, 8, 16, 2, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_GE(stored->slot, 0) << "a font made with flags 0 is in the database";
  EXPECT_EQ(stored->blend.sourceFactor, static_cast<unsigned>(GL_SRC_ALPHA));
  EXPECT_EQ(stored->blend.destinationFactor, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_EQ(stored->texture, sheet_.texture);
  EXPECT_EQ(stored->glyphWidth, 8);
  EXPECT_EQ(stored->glyphHeight, 16);
  EXPECT_EQ(stored->spacing, 2);
  EXPECT_EQ(ztSubResource(engine_->database, stored), ZT_OK);

  ztFont2DD* outside = MakeFont(8, 16, 0);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(outside->slot, -1) << "flags 1 keeps the font out of the database";
}

TEST_F(FontTest, SpacingAndSizeSetTheMetricsAndIgnoreANullFont) {
  ztFont2DD* font = MakeFont(8, 16, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(ztSetFont2DSpacing(font, 3), 3);
  EXPECT_EQ(font->spacing, 3);
  EXPECT_EQ(ztSetFont2DSize(font, 10, 12), font);
  EXPECT_EQ(font->glyphWidth, 10);
  EXPECT_EQ(font->glyphHeight, 12);
  EXPECT_EQ(ztSetFont2DSpacing(nullptr, 3), 0);
  EXPECT_EQ(ztSetFont2DSize(nullptr, 10, 12), nullptr);
}

// ---- Quads and texture coordinates --------------------------------------------------------

// One glyph of a case: its lower-left corner and its sheet cell.
struct GlyphQuad {
  float x0, y0;
  int column, row;
};

struct WriteCase {
  const char* name;
  std::string text;
  int x, y, w, h, s, centred;
  std::vector<GlyphQuad> quads;
};

TEST_F(FontTest, TextBecomesOneTexturedQuadPerByte) {
  const std::vector<WriteCase> cases = {
      {"one glyph", "A", 10, 20, 8, 16, 0, 0, {{10, 20, 1, 4}}},
      {"pen advances by width plus spacing", "AB", 10, 20, 8, 16, 2, 0, {{10, 20, 1, 4}, {20, 20, 2, 4}}},
      {"centred: three glyphs shift by (-20, -8)", "ABC", 30, 30, 8, 16, 2, 1,
       {{10, 22, 1, 4}, {20, 22, 2, 4}, {30, 22, 3, 4}}},
      {"centred: one glyph shifts by half its width", "A", 30, 30, 8, 16, 2, 1, {{26, 22, 1, 4}}},
      {"control code 1 is in the top row", "\x01", 10, 20, 8, 16, 0, 0, {{10, 20, 1, 0}}},
      {"0xE9 is taken unsigned: column 9, row 14", "\xE9", 10, 20, 8, 16, 0, 0, {{10, 20, 9, 14}}},
      {"0xFF is the last cell", "\xFF", 10, 20, 8, 16, 0, 0, {{10, 20, 15, 15}}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ztFont2DD* font = MakeFont(c.w, c.h, c.s);
    ASSERT_NE(font, nullptr);
    const std::vector<FedVertex> vs =
        Feedback([&] { ztWriteFont2D(c.text.c_str(), c.x, c.y, nullptr, c.centred, font); });
    ASSERT_FALSE(vs.empty());
    for (const GlyphQuad& q : c.quads) {
      const float s0 = q.column * kCell;
      const float t0 = q.row * kCell;
      const float x1 = q.x0 + c.w;
      const float y1 = q.y0 + c.h;
      EXPECT_TRUE(HasCorner(vs, q.x0, q.y0, s0, t0 + kCell)) << "lower left at " << q.x0 << ", " << q.y0;
      EXPECT_TRUE(HasCorner(vs, x1, q.y0, s0 + kCell, t0 + kCell)) << "lower right";
      EXPECT_TRUE(HasCorner(vs, x1, y1, s0 + kCell, t0)) << "upper right";
      EXPECT_TRUE(HasCorner(vs, q.x0, y1, s0, t0)) << "upper left";
    }
    for (const FedVertex& v : vs) {
      for (float channel : v.color) EXPECT_FLOAT_EQ(channel, 1.0f) << "text without a colour is white";
    }
  }
}

TEST_F(FontTest, WriteFont3DPlacesTextAtItsDepthInTheGivenColour) {
  ztFont2DD* font = MakeFont(8, 16, 0);
  ASSERT_NE(font, nullptr);
  const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const std::vector<FedVertex> vs = Feedback([&] { ztWriteFont3D("A", 10.5f, 20.25f, 0.5f, red, 0, font); });
  ASSERT_FALSE(vs.empty());
  EXPECT_TRUE(HasCorner(vs, 10.5f, 20.25f, kCell, 5 * kCell));
  for (const FedVertex& v : vs) {
    EXPECT_FLOAT_EQ(v.color[0], 1.0f);
    EXPECT_FLOAT_EQ(v.color[1], 0.0f);
  }
  // glOrtho(-1, 1) puts z = 0.5 at window depth 0.25.
  float buffer[kFeedbackFloats];
  glFeedbackBuffer(kFeedbackFloats, GL_3D, buffer);
  glRenderMode(GL_FEEDBACK);
  ztWriteFont3D("A", 10, 20, 0.5f, red, 0, font);
  ASSERT_GT(glRenderMode(GL_RENDER), 4);
  EXPECT_NEAR(buffer[4], 0.25f, kTolerance);
}

TEST_F(FontTest, CentringALongTextOfWideGlyphsDoesNotOverflow) {
  // 128 glyphs of width 2^24: (w + s) * (n + 1) is past the int range, and the centred text's
  // middle glyph (index 64) spans the whole window around x = 32.
  constexpr int kWide = 1 << 24;
  ztFont2DD* font = MakeFont(kWide, kSide, 0);
  ASSERT_NE(font, nullptr);
  const std::string text(128, 'A');
  glDisable(GL_TEXTURE_2D);  // untextured: the glyphs are plain white
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ztWriteFont2D(text.c_str(), kSide / 2, kSide / 2, nullptr, 1, font);
  glFinish();
  EXPECT_EQ(Pixel(kSide / 2, kSide / 2)[0], 255) << "the middle glyph covers the window";
}

TEST_F(FontTest, NothingIsDrawnForNullOrEmptyTextOrANullFont) {
  ztFont2DD* font = MakeFont(8, 16, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(Feedback([&] { ztWriteFont2D(nullptr, 10, 20, nullptr, 0, font); }).empty());
  EXPECT_TRUE(Feedback([&] { ztWriteFont2D("", 10, 20, nullptr, 0, font); }).empty());
  EXPECT_TRUE(Feedback([&] { ztWriteFont2D("A", 10, 20, nullptr, 0, nullptr); }).empty());
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FontTest, DrawingLeavesTheTextureAndBlendFunctionAsTheyWere) {
  ztFont2DD* font = MakeFont(8, 16, 0);
  ASSERT_NE(font, nullptr);
  ztWriteFont2D("Orvex", 2, 2, nullptr, 0, font);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
