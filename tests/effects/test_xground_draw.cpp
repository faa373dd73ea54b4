// Animated grounds on screen, read back as pixels: the presets, corner colours, each quad
// layout with an image loaded from a file, the host callback inside the 2D view, the GL
// state a ground gives back, and a viewport's background and foreground lists drawn by the
// frame around its scene.
#include "effects/test_xground_support.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "render/render.h"

namespace {

using namespace xground_test;

using XGroundDraw = XGroundGLTest;

// ---- Presets and colours ------------------------------------------------------------------

TEST_F(XGroundDraw, GreyPresetFillsTheViewport) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundD* g = ztCreatePresetXGround(1, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  const std::vector<uint8_t> pixels = ReadPixels(0, 0, kWidth, kHeight);
  // Mismatches are counted and reported once, as a separate expectation per pixel could flood the
  // output with hundreds of thousands of failures.
  int off = 0;
  // Each pixel takes four bytes, red, green, blue and alpha.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const Rgba p = {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    if (!Near(p, kGrey, 1)) ++off;
  }
  EXPECT_EQ(off, 0) << "pixels that are not (0.2, 0.2, 0.2, 1)";
}

TEST_F(XGroundDraw, BlendedPresetMixesWithWhatIsThere) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ztXGroundD* g = ztCreatePresetXGround(2, 0);
  ASSERT_NE(g, nullptr);
  // With the preset's alpha of 1 the blend would simply replace the red. At 0.5 the red channel
  // becomes 0.5 x 51 + 0.5 x 255 = 153. Alpha is mixed by the same factors, 0.5 x 0.5 + 0.5 x 1 =
  // 0.75, or about 191.
  for (ztC4FD& c : g->colors) c.a = 0.5f;
  orvex::DrawXGround(g);
  // 0.5 * (0.2, 0.2, 0.2) + 0.5 * (1, 0, 0)
  EXPECT_TRUE(Near(Pixel(320, 240), Rgba{153, 26, 26, 191}, 2)) << Show(Pixel(320, 240));
  g->flags &= ~ZT_XGROUND_BLEND;  // without the blend block the 2D view writes the colour as it is
  orvex::DrawXGround(g);
  // The second draw lands on the mixed pixel, and an unblended 51 shows that nothing of it
  // remains. Alpha 0.5 is stored as about 128.
  EXPECT_TRUE(Near(Pixel(320, 240), Rgba{51, 51, 51, 128}, 1)) << Show(Pixel(320, 240));
}

// The corners run anticlockwise from the lower left, and window coordinates start at the bottom,
// so y = 0 is the lowest row. The tolerance of 4 is there because the colours are interpolated and
// a pixel's centre lies slightly inside the corner.
TEST_F(XGroundDraw, CornerColoursGoToCornersOneToFour) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_COLORS);
  p.colors[0] = {1, 0, 0, 1};
  p.colors[1] = {0, 1, 0, 1};
  p.colors[2] = {0, 0, 1, 1};
  p.colors[3] = {1, 1, 1, 1};
  ztXGroundD* g = ztCreateXGround(&p, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  EXPECT_TRUE(Near(Pixel(0, 0), kRed, 4)) << Show(Pixel(0, 0));
  EXPECT_TRUE(Near(Pixel(kWidth - 1, 0), kGreen, 4)) << Show(Pixel(kWidth - 1, 0));
  EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 1), kBlue, 4)) << Show(Pixel(kWidth - 1, kHeight - 1));
  EXPECT_TRUE(Near(Pixel(0, kHeight - 1), Rgba{255, 255, 255, 255}, 4)) << Show(Pixel(0, kHeight - 1));
}

TEST_F(XGroundDraw, WithoutACurrentViewportTheGLViewportIsUsed) {
  // The rectangle covers x from 100 to 299 and y from 50 to 149. The samples lie just inside two
  // opposite corners and just outside the left, right and top edges.
  glViewport(100, 50, 200, 100);
  ztXGroundD* g = ztCreatePresetXGround(1, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  EXPECT_EQ(Pixel(101, 51), kGrey);
  EXPECT_EQ(Pixel(298, 148), kGrey);
  EXPECT_EQ(Pixel(99, 51), kClear);
  EXPECT_EQ(Pixel(301, 148), kClear);
  EXPECT_EQ(Pixel(200, 151), kClear);
}

TEST_F(XGroundDraw, NothingForNullOrDisabledGrounds) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundD* g = ztCreatePresetXGround(1, 0);
  ASSERT_NE(g, nullptr);
  // The flag is checked at draw time, so a ground can be switched off and on again without being
  // remade.
  g->enabled = 0;
  orvex::DrawXGround(g);
  orvex::DrawXGround(nullptr);
  EXPECT_EQ(Pixel(320, 240), kClear);
  g->enabled = 1;
  // Colours alone draw nothing: they only tint the quad, and the quad has its own flag.
  g->flags &= ~ZT_XGROUND_QUAD;  // colours but nothing to draw them with
  orvex::DrawXGround(g);
  EXPECT_EQ(Pixel(320, 240), kClear);
}

// ---- Layouts ------------------------------------------------------------------------------

// A rectangle in window pixels, left and bottom edges included, right and top excluded.
struct Rect {
  int x0, y0, x1, y1;
};

// One layout case: a textured ground of an image in a viewport, and where the image lands.
struct LayoutCase {
  const char* name;
  int layout;
  int imageWidth, imageHeight;  // 0: a texture without an image size
  Rect viewport;
  std::vector<Rect> tiles;      // where a copy of the image is drawn (empty: nothing)
};

// Pixels two inside each corner of a rectangle show the image's colour at that corner;
// pixels two outside each edge are not covered unless another tile is there.
void ExpectImageAt(const LayoutCase& c, const Rect& r, const std::vector<Rect>& all,
                   const std::function<Rgba(int, int)>& pixel) {
  // The right and top edges are excluded, so neighbouring tiles do not both claim the pixels on
  // their common border.
  auto covered = [&](int x, int y) {
    for (const Rect& t : all) {
      if (x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1) return true;
    }
    return false;
  };
  auto inViewport = [&](int x, int y) {
    return x >= c.viewport.x0 && x < c.viewport.x1 && y >= c.viewport.y0 && y < c.viewport.y1;
  };
  // Two pixels of distance keep the samples away from the edges, where rounding or texture
  // filtering could mix colours.
  const int inset = 2;
  // Lower-left corner: the image's lower-left quarter is red, the rest blue.
  const struct {
    int x, y;
    Rgba colour;
  } inside[] = {{r.x0 + inset, r.y0 + inset, kRed},
                {r.x1 - 1 - inset, r.y0 + inset, kBlue},
                {r.x1 - 1 - inset, r.y1 - 1 - inset, kBlue},
                {r.x0 + inset, r.y1 - 1 - inset, kBlue}};
  for (const auto& p : inside) {
    // Tiles may reach past the viewport and are cut off there. In the 250-wide case the tile from
    // 200 to 300 has its right samples at x = 297, which are skipped, while those at x = 202 are
    // still checked.
    if (!inViewport(p.x, p.y)) continue;
    EXPECT_EQ(pixel(p.x, p.y), p.colour) << c.name << " inside at " << p.x << ", " << p.y;
  }
  const int mx = (r.x0 + r.x1) / 2;
  const int my = (r.y0 + r.y1) / 2;
  const struct {
    int x, y;
  } outside[] = {{r.x0 - inset, my}, {r.x1 + inset, my}, {mx, r.y0 - inset}, {mx, r.y1 + inset}};
  for (const auto& p : outside) {
    // Points under another tile are not expected to be clear, and points off the window cannot be
    // read. A fitted wide image spans the full width, so its left point at x = -2 is skipped, but
    // the one below it at y = 78 must be clear.
    if (covered(p.x, p.y) || p.x < 0 || p.y < 0 || p.x >= 640 || p.y >= 480) continue;
    EXPECT_EQ(pixel(p.x, p.y), kClear) << c.name << " outside at " << p.x << ", " << p.y;
  }
}

TEST_F(XGroundDraw, LayoutsPlaceTheImageWhereTheySay) {
  // Fit takes the smaller scale and centres the rest: 256 x 128 in 640 x 480 allows 2.5 by width
  // and 3.75 by height, so it becomes 640 x 320 with a margin of 80 below and above. 128 x 256
  // scales by 1.875 to 240 x 480, leaving 200 on each side. Tiles start at the lower left, and a
  // 250 x 150 viewport needs three columns and two rows of 100 pixels, the outer ones cut off.
  const LayoutCase cases[] = {
      {"stretch", ZT_XGROUND_STRETCH, 64, 64, {0, 0, 640, 480}, {{0, 0, 640, 480}}},
      {"fit, wide image", ZT_XGROUND_FIT, 256, 128, {0, 0, 640, 480}, {{0, 80, 640, 400}}},
      {"fit, tall image", ZT_XGROUND_FIT, 128, 256, {0, 0, 640, 480}, {{200, 0, 440, 480}}},
      {"image size, centred", ZT_XGROUND_CENTRED, 256, 128, {0, 0, 640, 480}, {{192, 176, 448, 304}}},
      {"image size, bottom right", ZT_XGROUND_BOTTOM_RIGHT, 64, 64, {0, 0, 640, 480},
       {{576, 0, 640, 64}}},
      {"tiled", ZT_XGROUND_TILED, 100, 100, {0, 0, 250, 150},
       {{0, 0, 100, 100}, {100, 0, 200, 100}, {200, 0, 300, 100},
        {0, 100, 100, 200}, {100, 100, 200, 200}, {200, 100, 300, 200}}},
      {"unknown layout", 5, 64, 64, {0, 0, 640, 480}, {}},
      {"fit without image size", ZT_XGROUND_FIT, 0, 0, {0, 0, 640, 480}, {}},
      {"tiled without image size", ZT_XGROUND_TILED, 0, 0, {0, 0, 640, 480}, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one window, so without clearing, the image of the previous case would spoil
    // the checks for empty areas.
    ClearWindow();
    CurrentViewPort(c.viewport.x0, c.viewport.y0, c.viewport.x1 - c.viewport.x0,
                    c.viewport.y1 - c.viewport.y0);
    // A case without an image size still needs a real picture to load, so it gets one of 8 x 8,
    // and the recorded size is set to 0 afterwards.
    ztTextureD* texture = TextureOf(Picture{c.imageWidth > 0 ? c.imageWidth : 8,
                                            c.imageHeight > 0 ? c.imageHeight : 8, kBlue, kRed});
    ASSERT_NE(texture, nullptr);
    if (c.imageWidth == 0) texture->image->loadedWidth = texture->image->loadedHeight = 0;
    ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE);
    p.texture = texture;
    ztXGroundD* g = ztCreateXGround(&p, 0);
    ASSERT_NE(g, nullptr);
    // Layout is a field of the ground only and so is set after the creation.
    g->layout = c.layout;
    orvex::DrawXGround(g);
    for (const Rect& r : c.tiles) {
      ExpectImageAt(c, r, c.tiles, [this](int x, int y) { return Pixel(x, y); });
    }
    if (c.tiles.empty()) {
      EXPECT_EQ(Pixel(320, 240), kClear);
    }
    if (c.viewport.x1 < kWidth) {
      // The strip beyond the viewport is tested separately because cut-off tiles could spill into
      // it.
      EXPECT_EQ(Pixel(c.viewport.x1 + 1, 10), kClear) << "nothing beyond the viewport";
    }
    if (c.viewport.y1 < kHeight) {
      EXPECT_EQ(Pixel(10, c.viewport.y1 + 1), kClear) << "nothing beyond the viewport";
    }
  }
}

TEST_F(XGroundDraw, ViewportSizesAtTheEdgesOfIntStayBounded) {
  // Tiling stops at the largest GL viewport, and corner sums never leave the int range.
  struct Case {
    int width, height, layout;
  };
  const Case cases[] = {
      {INT_MAX, INT_MAX, ZT_XGROUND_TILED}, {INT_MAX, INT_MAX, ZT_XGROUND_CENTRED},
      {INT_MIN, 480, ZT_XGROUND_BOTTOM_RIGHT}, {INT_MIN, INT_MIN, ZT_XGROUND_TILED},
      {INT_MAX, 480, ZT_XGROUND_FIT},
  };
  ztTextureD* texture = TextureOf(Picture{64, 64, kBlue, kRed});
  ASSERT_NE(texture, nullptr);
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE);
  p.texture = texture;
  ztXGroundD* g = ztCreateXGround(&p, 0);
  ASSERT_NE(g, nullptr);
  // The viewport is set up with an ordinary size first; the extreme sizes are then written
  // straight into its record.
  ztViewPortD* vp = CurrentViewPort(0, 0, kWidth, kHeight);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", layout " << c.layout);
    vp->width = c.width;
    vp->height = c.height;
    g->layout = c.layout;
    // Simply returning is part of the test. Covering INT_MAX pixels with 64-pixel tiles would take
    // 33554432 columns and as many rows, so tiling without a bound would practically not end.
    orvex::DrawXGround(g);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(XGroundDraw, CornerColoursTintTheTexture) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztTextureD* texture = TextureOf(Picture{64, 64, Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255}});
  ASSERT_NE(texture, nullptr);
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE | ZT_XGROUND_COLORS);
  p.texture = texture;
  for (ztC4FD& c : p.colors) c = {0, 1, 0, 1};
  ztXGroundD* g = ztCreateXGround(&p, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  EXPECT_EQ(Pixel(320, 240), kGreen) << "white texels modulated by green corners";
}

// ---- State --------------------------------------------------------------------------------

TEST_F(XGroundDraw, GivesBackTheStateItFound) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  // The states are set to the opposite of the GL defaults, so a ground that restored fixed
  // defaults instead of the saved values would fail.
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glDisable(GL_COLOR_MATERIAL);
  // Comparing the stack depths reveals a matrix that was pushed without being popped, or the
  // reverse.
  const int projectionDepth = GetInt(GL_PROJECTION_STACK_DEPTH);
  const int modelviewDepth = GetInt(GL_MODELVIEW_STACK_DEPTH);
  ztXGroundD* g = ztCreatePresetXGround(2, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  // The preset's alpha is 1, so even the blended ground shows its plain grey.
  EXPECT_EQ(Pixel(320, 240), kGrey);
  EXPECT_FLOAT_EQ(Depth(320, 240), 1.0f) << "a ground writes no depth";
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_TRUE(IsEnabled(GL_LIGHTING));
  EXPECT_TRUE(IsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(IsEnabled(GL_COLOR_MATERIAL));
  EXPECT_FALSE(IsEnabled(GL_BLEND));
  EXPECT_FALSE(IsEnabled(GL_ALPHA_TEST));
  // GL_ONE and GL_ZERO are the blend factors GL starts with, so the factors of the preset must not
  // remain after the draw.
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
  EXPECT_EQ(GetInt(GL_PROJECTION_STACK_DEPTH), projectionDepth);
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), modelviewDepth);
  EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(XGroundDraw, ATexturedGroundUnbindsItsTexture) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztTextureD* texture = TextureOf(Picture{16, 16, kBlue, kRed});
  ASSERT_NE(texture, nullptr);
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE);
  p.texture = texture;
  ztXGroundD* g = ztCreateXGround(&p, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  EXPECT_NE(texture->glName, 0u) << "the first draw uploads the image";
  // A binding left in place would carry over to whatever is drawn next with texturing enabled.
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), 0);
}

// ---- Callback -----------------------------------------------------------------------------

// What a ground's callback saw.
struct Seen {
  int calls = 0;
  void* argument = nullptr;
  // Both flags start as true, the opposite of what the test expects, so a callback that does not
  // run cannot pass by accident.
  bool depthWrites = true;
  bool lighting = true;
  float projectionXScale = 0;  // 2 / width in the 2D view
  Rgba below = {};             // the pixel at (10, 10) when it was called
};

// The callback's argument is itself under test, so the record has to reach the callback by another
// way.
Seen* g_seen = nullptr;  // the running test's record

// Records the call, its argument and the state it runs in.
void SeeCall(void* argument) {
  g_seen->calls += 1;
  g_seen->argument = argument;
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  g_seen->depthWrites = mask == GL_TRUE;
  g_seen->lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  GLfloat projection[16] = {};
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  // The matrix is stored by columns and element 0 is the x scale. A 2D view over the window's
  // width maps kWidth pixels to the range -1 to 1, which gives 2 / kWidth.
  g_seen->projectionXScale = projection[0];
  // The pixel is read while the callback is running, so it shows what had been drawn up to that
  // moment.
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, g_seen->below.data());
}

TEST_F(XGroundDraw, CallbackRunsInThe2DViewAfterTheQuad) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  Seen seen;
  g_seen = &seen;
  int argument = 0;
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_COLORS | ZT_XGROUND_CALLBACK);
  for (ztC4FD& c : p.colors) c = {0.2f, 0.2f, 0.2f, 1.0f};
  p.callback = SeeCall;
  p.callbackArgument = &argument;
  ztXGroundD* g = ztCreateXGround(&p, 0);
  ASSERT_NE(g, nullptr);
  // Lighting is switched on beforehand so that the callback can see the 2D view turning it off,
  // and the end of the test can see it restored.
  glEnable(GL_LIGHTING);
  orvex::DrawXGround(g);
  // The record is a local variable, so the global pointer must not outlive the test.
  g_seen = nullptr;
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.argument, &argument);
  EXPECT_FALSE(seen.depthWrites);
  EXPECT_FALSE(seen.lighting);
  EXPECT_FLOAT_EQ(seen.projectionXScale, 2.0f / kWidth);
  EXPECT_EQ(seen.below, kGrey) << "the quad is drawn before the callback";
  EXPECT_TRUE(IsEnabled(GL_LIGHTING));
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);
}

// The flag does not guarantee a callback, so drawing has to check the pointer as well before
// calling it.
TEST_F(XGroundDraw, CallbackFlagWithoutACallbackDrawsNothing) {
  CurrentViewPort(0, 0, kWidth, kHeight);
  ztXGroundParamsD p = Params(ZT_XGROUND_CALLBACK);
  ztXGroundD* g = ztCreateXGround(&p, 0);
  ASSERT_NE(g, nullptr);
  orvex::DrawXGround(g);
  EXPECT_EQ(Pixel(320, 240), kClear);
}

// ---- Through the frame ----------------------------------------------------------------------

// The order in which the frame reached the recorders.
std::vector<std::string>* g_order = nullptr;

// A ground callback that notes its name.
void NoteGround(void* name) { g_order->push_back(static_cast<const char*>(name)); }

// A host model: notes "scene" and draws an unlit red 2 x 2 square in its z = 0 plane.
void DrawRedSquare(ztModelNodeD*, unsigned) {
  g_order->push_back("scene");
  // Saving the enable bits and the current colour keeps this model from changing the state of what
  // the frame draws next.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor4ub(255, 0, 0, 255);
    glBegin(GL_QUADS);
      glVertex3f(-1, -1, 0);
      glVertex3f(1, -1, 0);
      glVertex3f(1, 1, 0);
      glVertex3f(-1, 1, 0);
    glEnd();
  glPopAttrib();
}

// A world with a camera looking at a red square through one full-window 3D viewport.
class XGroundFrame : public XGroundGLTest {
 protected:
  void SetUp() override {
    XGroundGLTest::SetUp();
    // The recorders write through this pointer, so it has to be set before the first frame is
    // rendered.
    g_order = &order_;
    ztWorldD* world = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world;
    ztSceneNodeD* scene = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    // The nodes are linked from the world down to the model, world, scene, object, model, because
    // the frame reaches the host's drawing function through this chain.
    ztLinkNodes(world, scene);
    ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ztLinkNodes(scene, object);
    ztModelNodeD* model = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztLinkNodes(object, model);
    model->modelKind = ZT_MODEL_HOST;
    model->render = DrawRedSquare;
    ztCameraD* camera = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    camera->navigationMode = ZT_NAV_FIXED;
    // From ten units away the 2 x 2 square covers only the middle of the window, which leaves the
    // surroundings free to show the background.
    camera->eye = {0, 0, 10};
    camera->target = {0, 0, 0};
    ztLinkNodes(world, camera);
    viewport_ = CurrentViewPort(0, 0, kWidth, kHeight);
    viewport_->camera = camera;
    viewport_->scene = scene;
    viewport_->clearMask = 3;  // depth and colour
  }
  void TearDown() override {
    // The pointer is cleared because order_ ends with the fixture.
    g_order = nullptr;
    XGroundGLTest::TearDown();
  }

  // A ground whose callback notes a name.
  static ztXGroundD* Noting(const char* name) {
    ztXGroundParamsD p = Params(ZT_XGROUND_CALLBACK);
    p.callback = NoteGround;
    // The cast only fits the name into the untyped argument; NoteGround turns it back into a const
    // string and does not write to it. The pointer must stay valid until the frame has been
    // rendered, as it does for the literals used here.
    p.callbackArgument = const_cast<char*>(name);
    return ztCreateXGround(&p, 0);
  }

  std::vector<std::string> order_;
  ztViewPortD* viewport_ = nullptr;
};

TEST_F(XGroundFrame, BackgroundBeforeTheSceneForegroundAfter) {
  ztAddXGround(&viewport_->background, Noting("background 1"));
  ztAddXGround(&viewport_->background, Noting("background 2"));
  ztAddXGround(&viewport_->foreground, Noting("foreground"));
  ztRender(engine_, 0);
  // The size is asserted first because the lines below index into the list.
  ASSERT_GE(order_.size(), 4u);
  EXPECT_EQ(order_[0], "background 1");
  EXPECT_EQ(order_[1], "background 2");
  EXPECT_EQ(order_[2], "scene");
  EXPECT_EQ(order_.back(), "foreground");
  // The scene may be drawn more than once in a frame, so everything between the second background
  // and the last entry has to be "scene", without fixing how often. Writing i + 1 < size leaves
  // out the last entry.
  for (size_t i = 2; i + 1 < order_.size(); ++i) EXPECT_EQ(order_[i], "scene");
}

TEST_F(XGroundFrame, SceneShowsOverTheBackgroundAndTheForegroundOverBoth) {
  ztAddXGround(&viewport_->background, ztCreatePresetXGround(1, 0));
  // Both colours of the picture are blue, so its lower-left quarter does not differ and any pixel
  // of it can be sampled.
  ztTextureD* corner = TextureOf(Picture{64, 64, kBlue, kBlue});
  ASSERT_NE(corner, nullptr);
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE);
  p.texture = corner;
  ztXGroundD* foreground = ztCreateXGround(&p, 0);
  ASSERT_NE(foreground, nullptr);
  // At its own size of 64 x 64 the image covers x from 576 to 639 and y from 0 to 63. That puts
  // (600, 30) inside it and (560, 30) outside, where the background must still show.
  foreground->layout = ZT_XGROUND_BOTTOM_RIGHT;
  ztAddXGround(&viewport_->foreground, foreground);
  ztRender(engine_, 0);
  EXPECT_EQ(Pixel(320, 240), kRed) << "the scene is drawn over the background";
  EXPECT_EQ(Pixel(20, 20), kGrey) << "the background shows around the scene";
  EXPECT_EQ(Pixel(600, 30), kBlue) << "the foreground is drawn last";
  EXPECT_EQ(Pixel(560, 30), kGrey);
  EXPECT_FLOAT_EQ(Depth(20, 20), 1.0f) << "grounds write no depth, so they never hide the scene";
}

}  // namespace
