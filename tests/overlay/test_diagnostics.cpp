// The diagnostic overlay: figures of each flag at known pixels seen through a camera 10 units
// from the origin, spot cones drawn only for cutoffs that make one, the opaque pass only, the
// GL state after a frame with every figure equal to the state without, walks that a cycle or
// a deep hierarchy cannot break, and the default scene with its overlay against a reference.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "support/gl_fixture.h"
#include "support/reference_image.h"
#include "tools/orvex-render/scene_view.h"

namespace {

using orvex::test::GLTest;
using Rgba = std::array<uint8_t, 4>;

// 65 pixels: the origin falls on the centre of pixel 32, and with a 90-degree view from 10
// units one unit of the z = 0 plane spans 3.25 pixels.
constexpr int kSize = 65;
constexpr int kCentre = 32;
constexpr float kPixelsPerUnit = 3.25f;
constexpr int kTolerance = 10;  // per channel, for blended and interpolated colours

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};
constexpr Rgba kDefaultWire = {76, 76, 255, 255};
constexpr Rgba kSpotRim = {255, 255, 153, 255};
// Translucent figures over the black clear, blended by their alpha (alpha too).
constexpr Rgba kGridMajorXY = {15, 153, 15, 92};  // (0.1, 1, 0.1) at 0.6
constexpr Rgba kGridMinor = {46, 46, 46, 41};     // 0.45 grey at 0.4
constexpr Rgba kPlaneXY = {0, 0, 51, 10};         // blue at 0.2

// The z = 0 coordinate whose image is the centre of pixel p.
float At(int p) { return static_cast<float>(p - kCentre) / kPixelsPerUnit; }

// A box from -r to r in x and y, flat at z = 0.
void FlatBox(ztBoundsD& b, float r) {
  b.min = {-r, -r, 0};
  b.max = {r, r, 0};
}

class DiagnosticsTest : public GLTest {
 public:
  DiagnosticsTest() : GLTest(kSize, kSize) {}

  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    engine_->viewports.clearMask = ZT_CLEAR_DEPTH | ZT_CLEAR_COLOR;
    world_ = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world_;
    scene_ = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    ztLinkNodes(world_, scene_);
    object_ = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    ztLinkNodes(scene_, object_);
    model_ = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztLinkNodes(object_, model_);
    camera_ = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    camera_->navigationMode = ZT_NAV_FIXED;
    camera_->eye = {0, 0, 10};
    camera_->target = {0, 0, 0};
    ztLinkNodes(world_, camera_);
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    vp->camera = camera_;
    vp->scene = scene_;
    vp->width = width_;
    vp->height = height_;
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
  }

  void TearDown() override {
    if (model_ != nullptr && model_->modelKind == ZT_MODEL_PARTICLES) {
      model_->content = nullptr;  // the test's own record
      model_->modelKind = ZT_MODEL_NONE;
    }
    GLTest::TearDown();
  }

  // A light of a kind at a position in the owner's frame, listed on the world.
  ztLightD* AddLight(float kind, ztVector3D position) {
    ztLightD* l = static_cast<ztLightD*>(ztCreateNode(ZT_TYPE_LIGHT));
    l->kind = kind;
    l->position = position;
    l->frame = ZT_LIGHT_FRAME_OWNER;
    ztLinkNodes(world_, l);
    return l;
  }

  // One frame with the given diagnostic flags.
  void Frame(unsigned flags) {
    world_->diagnosticFlags = flags;
    ztRender(engine_, 0);
    glFinish();
  }

  ztWorldD* world_ = nullptr;
  ztSceneNodeD* scene_ = nullptr;
  ztObjectNodeD* object_ = nullptr;
  ztModelNodeD* model_ = nullptr;
  ztCameraD* camera_ = nullptr;
};

// True when two colours agree within the tolerance in every channel.
bool Near(const Rgba& a, const Rgba& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::abs(a[i] - b[i]) > kTolerance) return false;
  }
  return true;
}

::testing::AssertionResult PixelIs(const Rgba& got, const Rgba& want) {
  if (Near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got[0]) << ", " << int(got[1]) << ", " << int(got[2]) << ", "
                                       << int(got[3]) << "), want (" << int(want[0]) << ", " << int(want[1]) << ", "
                                       << int(want[2]) << ", " << int(want[3]) << ")";
}

// ---- Figures at known pixels --------------------------------------------------------------

struct Expect {
  int x, y;
  Rgba colour;
};

struct FigureCase {
  const char* name;
  unsigned flags;
  void (*setUp)(DiagnosticsTest&);
  std::vector<Expect> pixels;
};

const FigureCase kFigures[] = {
    {"boxes of each node type in its colour", ZT_DIAG_BOUNDS,
     [](DiagnosticsTest& t) {
       FlatBox(t.world_->bounds, At(52));
       FlatBox(t.scene_->body.bounds, At(47));
       FlatBox(t.object_->body.bounds, At(42));
       FlatBox(t.model_->body.bounds, At(37));
     },
     {{52, 32, kWhite}, {47, 32, kRed}, {42, 32, kGreen}, {37, 32, kBlue}, {32, 32, kClear}, {50, 32, kClear}}},
    {"the world's sphere", ZT_DIAG_SPHERES,
     [](DiagnosticsTest& t) { t.world_->sphere.radius = At(48); },
     {{32, 48, kWhite}, {32, 16, kWhite}, {40, 40, kClear}}},
    {"the camera cube's far face, half as wide as the view", ZT_DIAG_CAMERA_CUBE, [](DiagnosticsTest&) {},
     {{48, 32, kRed}, {16, 32, kRed}, {32, 32, kClear}}},
    {"a point light's white dot, 4 pixels wide", ZT_DIAG_LIGHTS,
     [](DiagnosticsTest& t) { t.AddLight(ZT_LIGHT_POINT, {At(42), At(42), 0}); },
     {{41, 41, kWhite}, {43, 43, kWhite}, {46, 46, kClear}}},
    {"a 90-degree spot: centre line and cone lines to the target's rim", ZT_DIAG_LIGHTS,
     [](DiagnosticsTest& t) {
       ztLightD* l = t.AddLight(ZT_LIGHT_SPOT, {0, 0, 0});
       l->spotTarget = {At(48), 0, 0};
       l->spotCutoff = 90;
     },
     {{40, 40, kSpotRim}, {40, 24, kSpotRim}, {40, 36, kClear}}},
    {"a spot with the 180-degree cutoff of no cone: centre line only", ZT_DIAG_LIGHTS,
     [](DiagnosticsTest& t) {
       ztLightD* l = t.AddLight(ZT_LIGHT_SPOT, {0, 0, 0});
       l->spotTarget = {At(48), 0, 0};
       l->spotCutoff = 180;
     },
     {{44, 32, {255, 255, 115, 255}}, {32, 50, kClear}, {32, 14, kClear}, {34, 50, kClear}}},
    {"model axes a third of its extent long", ZT_DIAG_MODEL_AXES,
     [](DiagnosticsTest& t) { t.model_->body.bounds.extent = 3 * At(44); },
     {{38, 32, kRed}, {32, 38, kGreen}, {47, 32, kClear}, {32, 47, kClear}}},
    {"grids: green major and grey minor lines of the xy grid", ZT_DIAG_GRIDS,
     [](DiagnosticsTest& t) { t.world_->bounds.extent = 10; },
     {{48, 40, kGridMajorXY}, {35, 40, kGridMinor}, {37, 40, kClear}}},
    {"planes: the translucent blue z = 0 plane", ZT_DIAG_PLANES,
     [](DiagnosticsTest& t) { t.world_->bounds.extent = 10; },
     {{45, 40, kPlaneXY}, {20, 50, kPlaneXY}}},
};

// Names the case in failure messages.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class DiagnosticFigureTest : public DiagnosticsTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(DiagnosticFigureTest, DrawsItsPixels) {
  const FigureCase& c = GetParam();
  c.setUp(*this);
  Frame(c.flags);
  for (const Expect& e : c.pixels) EXPECT_TRUE(PixelIs(Pixel(e.x, e.y), e.colour)) << "pixel " << e.x << ", " << e.y;
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Figures, DiagnosticFigureTest, ::testing::ValuesIn(kFigures),
                         [](const ::testing::TestParamInfo<FigureCase>& info) { return std::to_string(info.index); });

TEST_F(DiagnosticsTest, OtherBitsDrawNothing) {
  FlatBox(world_->bounds, At(52));
  world_->sphere.radius = At(48);
  Frame(~ZT_DIAG_ALL);
  EXPECT_EQ(Pixel(52, 32), kClear);
  EXPECT_EQ(Pixel(32, 48), kClear);
}

// A particle system record the test owns, put on the model for one frame.
// A particle system record the test owns, put on the model for two frames. The xz and yz
// circles of every sphere lie on the axes, so each zone is checked where its xy circle
// crosses a diagonal.
TEST_F(DiagnosticsTest, ParticleZonesAreDrawnAndMissingArraysAreSkipped) {
  constexpr float kDiagonal = 1.4142135f;
  ztParticleAttractorD attractor{};
  attractor.outerRadius = kDiagonal * At(44);
  attractor.innerRadius = kDiagonal * At(38);
  ztParticleColliderD collider{};
  collider.radius = kDiagonal * At(41);
  ztParticleSystemD system{};
  system.attractorCount = 1;
  system.attractors = &attractor;
  system.colliderCount = 1;
  system.colliders = &collider;
  model_->modelKind = ZT_MODEL_PARTICLES;
  model_->content = &system;
  Frame(ZT_DIAG_SPHERES);
  EXPECT_TRUE(PixelIs(Pixel(44, 44), kRed));
  EXPECT_TRUE(PixelIs(Pixel(38, 38), kDefaultWire));
  EXPECT_TRUE(PixelIs(Pixel(23, 23), kGreen));

  system.attractorCount = 3;  // counts promising arrays that are not there
  system.attractors = nullptr;
  system.colliderCount = 2;
  system.colliders = nullptr;
  Frame(ZT_DIAG_SPHERES);
  EXPECT_EQ(Pixel(44, 44), kClear);
  EXPECT_EQ(Pixel(23, 23), kClear);
}

// ---- Passes and state ---------------------------------------------------------------------

// Leaves a blended count on a model, so the frame draws a blended pass.
void CountBlended(ztModelNodeD* n) { n->transparentCount = 1; }

TEST_F(DiagnosticsTest, IsDrawnInTheOpaquePassOnly) {
  world_->bounds.extent = 10;
  model_->countCallback = CountBlended;
  Frame(ZT_DIAG_GRIDS);
  ASSERT_GT(world_->transparentCount, 0) << "the frame has a blended pass";
  // Translucent green drawn once over black; twice it would be brighter.
  EXPECT_TRUE(PixelIs(Pixel(48, 40), kGridMajorXY));
}

// The states the figures change, read after a frame.
struct State {
  bool lighting, culling, blend, alphaTest, colourMaterial, depthMask;
  int twoSided, blendSource, blendDestination, colourMaterialParameter, modelViewDepth;
  float lineWidth, pointSize;
  std::array<float, 4> colour, emission, ambient, specular;

  bool operator==(const State&) const = default;
};

// One integer or float state value, four float ones.
int Int(GLenum pname) {
  GLint v = 0;
  glGetIntegerv(pname, &v);
  return v;
}
float Float(GLenum pname) {
  GLfloat v = 0;
  glGetFloatv(pname, &v);
  return v;
}
std::array<float, 4> Float4(GLenum pname) {
  std::array<float, 4> v{};
  glGetFloatv(pname, v.data());
  return v;
}

State ReadState() {
  State s{};
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  s.lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  s.culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
  s.alphaTest = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
  s.colourMaterial = glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE;
  s.depthMask = mask == GL_TRUE;
  s.twoSided = Int(GL_LIGHT_MODEL_TWO_SIDE);
  s.blendSource = Int(GL_BLEND_SRC);
  s.blendDestination = Int(GL_BLEND_DST);
  s.colourMaterialParameter = Int(GL_COLOR_MATERIAL_PARAMETER);
  s.modelViewDepth = Int(GL_MODELVIEW_STACK_DEPTH);
  s.lineWidth = Float(GL_LINE_WIDTH);
  s.pointSize = Float(GL_POINT_SIZE);
  s.colour = Float4(GL_CURRENT_COLOR);
  glGetMaterialfv(GL_FRONT, GL_EMISSION, s.emission.data());
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, s.ambient.data());
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, s.specular.data());
  return s;
}

// A starting state unlike the figures' own: they may not force theirs on the frame.
void SetUnusualState() {
  glLineWidth(3.0f);
  glPointSize(2.0f);
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
}

TEST_F(DiagnosticsTest, StateAfterAFrameWithEveryFigureEqualsTheStateWithout) {
  world_->bounds.extent = 10;
  FlatBox(scene_->body.bounds, 3);
  model_->body.bounds.extent = 6;
  ztLightD* spot = AddLight(ZT_LIGHT_SPOT, {0, 0, 0});
  spot->spotTarget = {3, 0, 0};
  spot->spotCutoff = 40;
  AddLight(ZT_LIGHT_POINT, {2, 2, 0});
  SetUnusualState();
  Frame(0);
  const State without = ReadState();
  SetUnusualState();
  Frame(0xFFFFFFFFu);
  EXPECT_TRUE(ReadState() == without);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Walks --------------------------------------------------------------------------------

TEST_F(DiagnosticsTest, ObjectLinkedUnderItselfEndsTheFrame) {
  // Rewired by hand: the link rules refuse the cycle.
  object_->objects.count = 1;
  object_->objects.first = object_->objects.last = object_;
  Frame(ZT_DIAG_BOUNDS | ZT_DIAG_SPHERES);
  object_->objects = {};
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DiagnosticsTest, HierarchyDeeperThanTheMatrixStackKeepsTheStackWhole) {
  // Each level moves 0.01 units right; without the depth rule a push past the stack's end is
  // ignored and the matching pop throws the parent's placement away.
  ztObjectNodeD* parent = object_;
  for (int i = 0; i < 40; ++i) {
    ztObjectNodeD* o = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    o->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    o->body.transform->translation = {0.01f, 0, 0};
    ztLinkNodes(parent, o);
    parent = o;
  }
  const int depth = GetInt(GL_MODELVIEW_STACK_DEPTH);
  Frame(ZT_DIAG_BOUNDS | ZT_DIAG_MODEL_AXES);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), depth);
}

// ---- The default scene --------------------------------------------------------------------

constexpr int kImageWidth = 240;
constexpr int kImageHeight = 180;
constexpr const char* kReference = ORVEX_SOURCE_DIR "/tests/data/default_scene3d_diagnostics.png";
constexpr const char* kActual = "default_scene3d_diagnostics.actual.png";

class DiagnosticsImageTest : public GLTest {
 protected:
  DiagnosticsImageTest() : GLTest(kImageWidth, kImageHeight) {}
};

TEST_F(DiagnosticsImageTest, DefaultSceneWithItsOverlayMatchesTheReference) {
  ASSERT_NE(engine_, nullptr);
  ztSetWindowsMainCoord(&engine_->viewports, kImageWidth, kImageHeight);
  ztDefaultSceneResD r;
  ASSERT_EQ(ztCreateDefaultScene3D(engine_, 2, 1.0f, 0, &r), ZT_OK);
  orvex_render::FillWindowWithViewports(&engine_->viewports, kImageWidth, kImageHeight);
  orvex_render::FrameWorld(r.world, r.camera, static_cast<float>(kImageWidth) / kImageHeight);
  r.world->diagnosticFlags = ZT_DIAG_GRIDS | ZT_DIAG_LIGHTS | ZT_DIAG_BOUNDS | ZT_DIAG_MODEL_AXES;
  ztRender(engine_, 0);
  orvex::test::ExpectMatchesReference(kReference, kActual, kImageWidth, kImageHeight,
                                      orvex::test::ReadFrameRgb(kImageWidth, kImageHeight),
                                      orvex::test::ReferenceMaxDifferingPixels(kImageWidth, kImageHeight));
}

}  // namespace
