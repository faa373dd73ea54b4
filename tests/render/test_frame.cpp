// The frame: host-drawn models seen through each viewport's camera (pixels), which pass
// draws which model and in what GL state, the states a frame restores, the counting walk's
// transparent counts, viewport callbacks and the viewports that must draw nothing.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/core.h"
#include "render/render.h"
#include "support/gl_entry.h"
#include "support/gl_fixture.h"
#include "support/records.h"

namespace {

using orvex::test::GLTest;
using Rgba = std::array<uint8_t, 4>;

// Alpha is 0 as well, which tells a pixel nobody drew from one drawn in opaque black.
constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kRed = {255, 0, 0, 255};

// What a render callback saw when it was called.
struct Call {
  ztModelNodeD* model;
  unsigned flags;
  // Copied during the call, because the frame changes these states again before ztRender returns.
  bool depthMask, blend, alphaTest;
  // The controller's blendedPass: 1 while the blended pass runs and 0 in the opaque pass.
  int blendedPassWord;
  ztMaterialD* material;
};

// Render callbacks get only a model and flags, so they reach the fixture through this pointer.
// SetUp aims it at calls_, and while it is null Record stores nothing.
std::vector<Call>* g_calls = nullptr;  // the running test's record of render callbacks

// Records the call and the GL state around it.
void Record(ztModelNodeD* model, unsigned flags) {
  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  const ztZentraControlerD* c = orvex::CurrentController();
  if (g_calls != nullptr) {
    g_calls->push_back({model, flags, mask == GL_TRUE, glIsEnabled(GL_BLEND) == GL_TRUE,
                        glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c->blendedPass, c->currentMaterial});
  }
}

// A host drawing: a 2 x 2 square in the model's z = 0 plane, facing +z, in the current
// material's first pass.
void DrawSquare(ztModelNodeD* model, unsigned flags) {
  Record(model, flags);
  ztMaterialD* m = orvex::CurrentController()->currentMaterial;
  // The walk has already made the model's own or inherited material current, so the callback takes
  // it from the controller and not from the model.
  ztBindMaterial(m, 0);
  glBegin(GL_QUADS);
    // The normal points at the head light, which gives full diffuse colour. The corners run
    // counter-clockwise seen from +z, so back-face culling keeps the square for a camera on that
    // side.
    glNormal3f(0, 0, 1);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
  glEnd();
  ztUnBindMaterial(m, 0);
}

// What the geometry renderers do for a model without geometry: its bounding box.
void DrawBox(ztModelNodeD* model, unsigned flags) {
  Record(model, flags);
  // No material is bound here: the box renderer takes the body's material, or the controller's
  // current one if the body has none.
  orvex::RenderBoundingBox(&model->body);
}

// Counting callbacks that leave a fixed count.
void CountFive(ztObjectNodeD* o) { o->transparentCount = 5; }
// An opaque model would count 0 by itself, so a 3 in the totals can only come from this callback.
void CountThree(ztModelNodeD* n) { n->transparentCount = 3; }

// Viewport callbacks counting their calls.
int g_before = 0, g_after = 0;
ztEngineD* g_callbackEngine = nullptr;
void Before(ztEngineD* engine, ztViewPortD*) {
  ++g_before;
  g_callbackEngine = engine;
}
void After(ztEngineD*, ztViewPortD*) { ++g_after; }

// Public members: the case tables build their scenes through a pointer to the fixture.
class FrameTest : public GLTest {
 public:
  // The pixel positions in the tests are worked out for this window size, so changing the defaults
  // moves the expected pixels.
  explicit FrameTest(int width = 64, int height = 64) : GLTest(width, height) {}

  // The base set-up runs first, since the steps here need its engine and controller. The world,
  // scene and object are then linked into the one branch that the tests hang their models on.
  // Table tests call this again for every row; calls_ is not emptied here, so a test that repeats
  // the set-up and checks calls must clear it itself.
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    ASSERT_EQ(gl_.controller()->currentEngine, engine_);
    ASSERT_NE(gl_.controller(), nullptr);
    // In this mode colours depend on the lights: full red needs the head light, and without a
    // light the square stays dark.
    ztSetZentraShading(ZT_SHADING_AMBIENT_DIFFUSE);
    // The window's size is passed on before NewViewPort adds viewports measured in its pixels.
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    g_calls = &calls_;
    // These globals outlive the fixture, so counts from an earlier test would otherwise carry
    // over.
    g_before = g_after = 0;
    g_callbackEngine = nullptr;
    world_ = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world_;
    scene_ = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    ztLinkNodes(world_, scene_);
    object_ = NewObject();
    ztLinkNodes(scene_, object_);
  }

  void TearDown() override {
    // Dropped before the base tears down, so no callback can write to calls_ from then on.
    g_calls = nullptr;
    GLTest::TearDown();
  }

  // The engine instance (for the case tables).
  ztEngineD* engine() { return engine_; }

  // The object belongs to no tree until the caller links it; the particle test relies on that.
  static ztObjectNodeD* NewObject() { return static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE)); }

  // A model under parent of a kind, with a render callback, placed at (x, y, 0).
  static ztModelNodeD* NewModel(ztObjectNodeD* parent, int kind, ztModelCallbackD render, float x = 0, float y = 0) {
    ztModelNodeD* n = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztLinkNodes(parent, n);
    n->modelKind = kind;
    n->render = render;
    // Every model gets a transform of its own, so a test can move one without moving another. Only
    // the translation is set here.
    n->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    n->body.transform->translation = {x, y, 0};
    return n;
  }

  // A material of one pass with a diffuse colour and blend factors.
  static ztMaterialD* NewMaterial(float r, float g, float b, unsigned source = 0, unsigned destination = 0) {
    ztMaterialD* m = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
    // With both factors left at 0 the counting walk takes the material as opaque. Other factors
    // make it blended, even GL_ONE with GL_ZERO, which one row of the count table uses.
    ztAddOsr(&m->passes, orvex::test::NewPass(r, g, b, source, destination));
    return m;
  }

  // A perspective camera of 90 degrees at eye looking at target, look-at only.
  ztCameraD* NewCamera(float ex, float ey, float ez, float tx, float ty) {
    ztCameraD* cam = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    cam->navigationMode = ZT_NAV_FIXED;
    cam->eye = {ex, ey, ez};
    cam->target = {tx, ty, 0};
    // Cameras hang on the world and not on a scene, so several viewports can show one scene
    // through different cameras, and the world records which one is active.
    ztLinkNodes(world_, cam);
    return cam;
  }

  // A 3D viewport of the window's height from pixel x, width pixels wide (the whole window
  // by default), showing scene through camera.
  ztViewPortD* NewViewPort(ztCameraD* camera, ztSceneNodeD* scene, int x = 0, int width = 0) {
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    vp->camera = camera;
    vp->scene = scene;
    vp->x = x;
    // A width of 0 or less means the whole window. Viewports may overlap: one test stacks three at
    // full size.
    vp->width = width > 0 ? width : width_;
    vp->height = height_;
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
    return vp;
  }

  // A white directional light shining along -z, fixed in the world.
  void AddHeadLight() {
    ztLightD* light = static_cast<ztLightD*>(ztCreateNode(ZT_TYPE_LIGHT));
    light->kind = ZT_LIGHT_DIRECTIONAL;
    // For a directional light the position is the direction towards it, so this one faces squares
    // whose normal is +z head on. Linked to the world, it stays put whichever camera looks.
    light->position = {0, 0, 1};
    light->frame = ZT_LIGHT_FRAME_OWNER;
    ztLinkNodes(world_, light);
  }

  // The calls recorded for one model.
  std::vector<Call> CallsOf(const ztModelNodeD* n) const {
    // The calls keep the order they were made in, so for a host model in one viewport the opaque
    // call comes before the blended one.
    std::vector<Call> r;
    for (const Call& c : calls_) {
      if (c.model == n) r.push_back(c);
    }
    return r;
  }

  std::vector<Call> calls_;
  ztWorldD* world_ = nullptr;
  ztSceneNodeD* scene_ = nullptr;
  ztObjectNodeD* object_ = nullptr;
};

// ---- Pictures -----------------------------------------------------------------------------

TEST_F(FrameTest, HostModelAppearsLitWhereTheCameraSays) {
  AddHeadLight();
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_HOST, DrawSquare, 5, 5);
  n->body.material = NewMaterial(1, 0, 0);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  // With a 90-degree view from 10 units, the plane z = 0 spans -10 to 10: the square at
  // (5, 5) covers 4 to 6, pixels 44.8 to 51.2 of 64.
  EXPECT_EQ(Pixel(48, 48), kRed);
  // Column 42 lies just left of the square's edge at 44.8. The pixel at (48, 16) is the square's
  // mirror image below the centre, so it would light up if the picture were upside down.
  EXPECT_EQ(Pixel(42, 48), kClear);
  EXPECT_EQ(Pixel(32, 32), kClear);
  EXPECT_EQ(Pixel(48, 16), kClear);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameTest, UnlitSquareIsDarkWithoutLights) {
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_HOST, DrawSquare, 5, 5);
  n->body.material = NewMaterial(1, 0, 0);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  const Rgba p = Pixel(48, 48);
  // The limit of 64 leaves room for ambient light but is far below the 255 that the head light
  // gives.
  EXPECT_LT(p[0], 64) << "no light was set up, so the square gets no diffuse light";
  EXPECT_EQ(p[3], 255) << "but it is drawn";
}

class TwoViewPortFrameTest : public FrameTest {
 protected:
  // Two halves of 32 x 32 keep each view square, so the 90-degree view spans the same width as
  // height.
  TwoViewPortFrameTest() : FrameTest(64, 32) {}
};

TEST_F(TwoViewPortFrameTest, EachViewPortShowsTheModelThroughItsOwnCamera) {
  AddHeadLight();
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_HOST, DrawSquare, 5, 5);
  n->body.material = NewMaterial(1, 0, 0);
  ztViewPortD* left = NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_, 0, 32);
  ztCameraD* rightCamera = NewCamera(5, 5, 10, 5, 5);
  NewViewPort(rightCamera, scene_, 32, 32);
  ztRender(engine_, 0);
  // Left: the square at the upper right of its 32 x 32 view (pixels 22.4 to 25.6).
  EXPECT_EQ(Pixel(24, 24), kRed);
  EXPECT_EQ(Pixel(16, 16), kClear);
  // Right: the camera looks straight at the square, so it sits in the middle.
  EXPECT_EQ(Pixel(48, 16), kRed);
  // This is (24, 24) within the right view, the spot where the left view shows the square. It
  // stays empty only if the right half uses its own camera.
  EXPECT_EQ(Pixel(56, 24), kClear);
  EXPECT_EQ(world_->cameras.active, rightCamera) << "the last 3D viewport's camera stays active";
  EXPECT_EQ(ztVPGetCurrent(&engine_->viewports), left) << "the frame ends on the viewport it started with";
  EXPECT_EQ(CallsOf(n).size(), 4u) << "a host model is drawn in both passes of both viewports";
}

// ---- Passes and their GL state ------------------------------------------------------------

TEST_F(FrameTest, BlendedContentIsDrawnOnlyInTheBlendedPassWithDepthWritesOff) {
  ztModelNodeD* blended = NewModel(object_, ZT_MODEL_NONE, Record);
  blended->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
  ztModelNodeD* opaque = NewModel(object_, ZT_MODEL_NONE, Record);
  ztModelNodeD* host = NewModel(object_, ZT_MODEL_HOST, Record);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  // The extra bit 0x40 checks that the caller's flags reach the callbacks, with the pass bit added
  // to them.
  ztRender(engine_, 0x40u);
  const std::vector<Call> b = CallsOf(blended), o = CallsOf(opaque), h = CallsOf(host);
  // A model with blended content is left out of the opaque pass altogether, so its one call
  // carries the blended flag.
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].flags, 0x40u | ZT_RENDER_BLENDED_PASS);
  // With depth writes off, one blended surface does not hide another that is drawn later behind
  // it.
  EXPECT_FALSE(b[0].depthMask);
  EXPECT_TRUE(b[0].blend);
  EXPECT_TRUE(b[0].alphaTest);
  EXPECT_EQ(b[0].blendedPassWord, 1);
  EXPECT_EQ(b[0].material, blended->body.material);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].flags, 0x40u | ZT_RENDER_OPAQUE_PASS);
  EXPECT_TRUE(o[0].depthMask);
  EXPECT_FALSE(o[0].blend);
  EXPECT_EQ(o[0].blendedPassWord, 0);
  EXPECT_EQ(o[0].material, world_->material) << "a model without a material inherits the world's";
  ASSERT_EQ(h.size(), 2u) << "a host model chooses per pass itself";
  EXPECT_EQ(h[0].flags, 0x40u | ZT_RENDER_OPAQUE_PASS);
  EXPECT_EQ(h[1].flags, 0x40u | ZT_RENDER_BLENDED_PASS);
}

TEST_F(FrameTest, FrameRestoresBlendAlphaTestAndDepthMask) {
  NewModel(object_, ZT_MODEL_HOST, Record);  // a host model makes the blended pass run
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  // These states are set to the opposite of what is checked below. The frame does not hand back
  // the caller's values: blending was on before it and is off after it.
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glDepthMask(GL_FALSE);
  // Leftover totals from an earlier frame, which the new frame has to reset. Nothing here adds to
  // them, so both end at 0.
  world_->facesDrawn = 7;
  world_->particlesDrawn = 3;
  ztRender(engine_, 0);
  EXPECT_FALSE(IsEnabled(GL_BLEND));
  EXPECT_FALSE(IsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);
  const ztZentraControlerD* c = gl_.controller();
  EXPECT_EQ(c->blendedPass, 0);
  // Every light slot taken during the walk has been given back.
  EXPECT_EQ(c->lightSlotsFree, c->caps.maxLights);
  EXPECT_EQ(c->currentMaterial, world_->material);
  EXPECT_EQ(world_->facesDrawn, 0);
  EXPECT_EQ(world_->particlesDrawn, 0);
  // A depth of 1 is the base matrix alone, so every push of the frame was matched by a pop.
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
}

TEST_F(FrameTest, OpaqueSceneNeverEnablesBlending) {
  AddHeadLight();
  NewModel(object_, ZT_MODEL_NONE, Record);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  // The only model is opaque, so the world's transparent count is 0 and there is no call from a
  // blended pass.
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_FALSE(calls_[0].blend);
  EXPECT_TRUE(calls_[0].depthMask);
  EXPECT_FALSE(IsEnabled(GL_BLEND));
  EXPECT_FALSE(IsEnabled(GL_LIGHT0)) << "the world's light is switched off after the frame";
  EXPECT_EQ(gl_.controller()->lightSlotsFree, gl_.controller()->caps.maxLights);
}

TEST_F(FrameTest, HiddenNodesAreNotDrawn) {
  struct Case {
    const char* name;
    // Points straight into a node on the path from scene to model. The nodes live for the whole
    // test, so each flag can be cleared for one frame and set again.
    int* flag;
  };
  ztObjectNodeD* inner = NewObject();
  ztLinkNodes(object_, inner);
  // The model sits two objects deep, so the cases cover a hidden node at each level above it as
  // well as the model itself.
  ztModelNodeD* n = NewModel(inner, ZT_MODEL_NONE, Record);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  const Case cases[] = {
      {"scene invisible", &scene_->body.visible}, {"object draw flag A", &object_->body.drawFlagA},
      {"inner draw flag B", &inner->body.drawFlagB}, {"model invisible", &n->body.visible},
  };
  for (const Case& k : cases) {
    calls_.clear();
    *k.flag = 0;
    ztRender(engine_, 0);
    EXPECT_TRUE(calls_.empty()) << k.name;
    *k.flag = 1;
  }
  calls_.clear();
  // With every flag set again the model is drawn once, which shows that the empty results above
  // came from the flags and not from a scene that never drew.
  ztRender(engine_, 0);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(FrameTest, OverrideCallbackReplacesTheRenderCallback) {
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_NONE, DrawBox);
  // The ordinary render callback stays set, so this checks which of the two wins.
  n->overrideRender = Record;
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  ASSERT_EQ(calls_.size(), 1u);  // DrawBox would have recorded as well
  EXPECT_EQ(Pixel(32, 32), kClear);
}

// ---- Counting walk ------------------------------------------------------------------------

TEST_F(FrameTest, TransparentCountsTable) {
  struct Case {
    const char* name;
    // Builds the content under object_; returns the model to inspect (may be null).
    void (*build)(FrameTest* t);
    // The same number is expected on the world, the scene and object_, because counts add up from
    // the models and object_ is the only branch.
    int worldCount;
  };
  const Case cases[] = {
      {"opaque model", [](FrameTest* t) { NewModel(t->object_, ZT_MODEL_NONE, nullptr); }, 0},
      {"blended model",
       [](FrameTest* t) { NewModel(t->object_, ZT_MODEL_NONE, nullptr)->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE); },
       1},
      {"host model", [](FrameTest* t) { NewModel(t->object_, ZT_MODEL_HOST, nullptr); }, 1},
      {"invisible blended model still counts",
       [](FrameTest* t) {
         ztModelNodeD* n = NewModel(t->object_, ZT_MODEL_NONE, nullptr);
         n->body.material = NewMaterial(1, 1, 1, GL_SRC_ALPHA, GL_ONE);
         // The count looks at blending and not at visibility, so hiding a model leaves the totals
         // unchanged.
         n->body.visible = 0;
       },
       1},
      {"blended object material inherited by two models",
       [](FrameTest* t) {
         // Neither model has a material of its own, so both inherit this one and count 1 each. The
         // object adds nothing for itself.
         t->object_->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
         NewModel(t->object_, ZT_MODEL_NONE, nullptr);
         NewModel(t->object_, ZT_MODEL_NONE, nullptr);
       },
       2},
      {"disabled first pass of two counts as blended",
       [](FrameTest* t) {
         ztMaterialD* m = NewMaterial(1, 1, 1);
         // The only pass with a colour is switched off and a second one follows. The material then
         // counts as blended although no blend factor was set.
         m->passes.first->enabled = 0;
         ztAddOsr(&m->passes, static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR)));
         NewModel(t->object_, ZT_MODEL_NONE, nullptr)->body.material = m;
       },
       1},
      {"disabled only pass is opaque",
       [](FrameTest* t) {
         ztMaterialD* m = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
         // The reverse of the row above: the factors would blend, but the sole pass is disabled,
         // so the material counts as opaque.
         m->passes.first->enabled = 0;
         NewModel(t->object_, ZT_MODEL_NONE, nullptr)->body.material = m;
       },
       0},
      {"child object count callback",
       [](FrameTest* t) {
         ztObjectNodeD* child = NewObject();
         ztLinkNodes(t->object_, child);
         // The callback's 5 stands for the whole child, so the host model linked below it does not
         // make the total 6.
         child->countCallback = CountFive;
         NewModel(child, ZT_MODEL_HOST, nullptr);  // not counted: the callback decides
       },
       5},
      {"model count callback",
       [](FrameTest* t) { NewModel(t->object_, ZT_MODEL_NONE, nullptr)->countCallback = CountThree; }, 3},
      {"group faces take their own material or the model's",
       [](FrameTest* t) {
         ztModelNodeD* n = NewModel(t->object_, ZT_MODEL_NONE, nullptr);
         ztTrianglesIndepD* content = ztAddTrianglesIndepToModel(&n->body, nullptr);
         // Cleared after the content is added, so the frame counts the group faces without calling
         // a geometry renderer for them.
         n->render = nullptr;
         ztGroupFaceD* blendedGroup = ztCreateGroupFace(0);
         blendedGroup->material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
         ztAddGroupFace(&content->groups, blendedGroup);
         ztAddGroupFace(&content->groups, ztCreateGroupFace(0));
         ztAddGroupFace(&content->groups, ztCreateGroupFace(0));
         // One group has its own blended material and two fall back on this one, which gives 1 + 1
         // + 1 = 3.
         n->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ZERO);  // the model's blends too
       },
       3},
      {"group faces without blending",
       [](FrameTest* t) {
         // The first group has no material and neither has the model, so it falls back on the
         // world's opaque one. The second brings an opaque one of its own.
         ztModelNodeD* n = NewModel(t->object_, ZT_MODEL_NONE, nullptr);
         ztTrianglesIndepD* content = ztAddTrianglesIndepToModel(&n->body, nullptr);
         n->render = nullptr;
         ztAddGroupFace(&content->groups, ztCreateGroupFace(0));
         ztGroupFaceD* own = ztCreateGroupFace(0);
         own->material = NewMaterial(1, 1, 1);
         ztAddGroupFace(&content->groups, own);
       },
       0},
      {"blended model material counted once per group face, not for the model",
       [](FrameTest* t) {
         ztModelNodeD* n = NewModel(t->object_, ZT_MODEL_NONE, nullptr);
         ztTrianglesIndepD* content = ztAddTrianglesIndepToModel(&n->body, nullptr);
         n->render = nullptr;
         ztAddGroupFace(&content->groups, ztCreateGroupFace(0));
         // One group face inherits this material and counts 1. Adding the model itself would give
         // 2.
         n->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
       },
       1},
      {"independent triangles without group faces",
       [](FrameTest* t) {
         ztModelNodeD* n = NewModel(t->object_, ZT_MODEL_NONE, nullptr);
         ztAddTrianglesIndepToModel(&n->body, nullptr);
         n->render = nullptr;
         // For this kind of content only group faces are counted, so a blended model material
         // without any group gives 0.
         n->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
       },
       0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each row changes the scene, so it gets a new world; the viewport and camera have to be made
    // again as well.
    TearDown();
    SetUp();
    NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
    k.build(this);
    // No row expects -7, so a frame that failed to write the count would be noticed even where 0
    // is expected.
    world_->transparentCount = -7;
    ztRender(engine_, 0);
    EXPECT_EQ(world_->transparentCount, k.worldCount);
    EXPECT_EQ(scene_->transparentCount, k.worldCount);
    EXPECT_EQ(object_->transparentCount, k.worldCount);
  }
}

TEST_F(FrameTest, GroupFacesGetTheirTransparentFields) {
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_NONE, nullptr);
  ztTrianglesIndepD* content = ztAddTrianglesIndepToModel(&n->body, nullptr);
  n->render = nullptr;
  ztGroupFaceD* own = ztCreateGroupFace(0);
  // A group's own material takes precedence, so this group stays opaque although the model's
  // material blends.
  own->material = NewMaterial(1, 1, 1);  // opaque, under a blended model material
  ztGroupFaceD* inherited = ztCreateGroupFace(0);
  // A stale value that the walk has to overwrite with 1; adding to it would give 10.
  inherited->transparent = 9;
  ztAddGroupFace(&content->groups, own);
  ztAddGroupFace(&content->groups, inherited);
  n->body.material = NewMaterial(1, 1, 1, GL_SRC_ALPHA, GL_ONE);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  EXPECT_EQ(own->transparent, 0);
  EXPECT_EQ(inherited->transparent, 1);
  EXPECT_EQ(n->transparentCount, 1);
  // The walk marks the material too, not only the group faces that use it.
  EXPECT_EQ(n->body.material->transparent, 1);
}

TEST_F(FrameTest, ParticleSystemCountsItsAttachedObjects) {
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_NONE, nullptr);
  n->modelKind = ZT_MODEL_PARTICLES;
  ztParticleSystemD* ps = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
  ASSERT_NE(ps, nullptr);
  n->content = ps;  // owned by the model from here on
  ps->drawFlags = ZT_PARTICLE_DRAW_OBJECTS;
  ps->attachedCount = 3;
  // The memory starts zeroed and only slots 0 and 2 are filled below, so slot 1 stays null and
  // tests an empty entry.
  ps->attachedObjects = static_cast<ztObjectNodeD**>(ztCalloc(3, sizeof(ztObjectNodeD*)));
  ztObjectNodeD* attached = NewObject();  // not linked into the scene
  // Two host models make the attached object count 2 each time a slot refers to it.
  NewModel(attached, ZT_MODEL_HOST, nullptr);
  NewModel(attached, ZT_MODEL_HOST, nullptr);
  ps->attachedObjects[0] = attached;
  ps->attachedObjects[2] = attached;
  n->body.material = NewMaterial(1, 1, 1, GL_ONE, GL_ONE);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  // 2 + 1 for the empty slot + 2, then the system's own material flag.
  EXPECT_EQ(n->transparentCount, 6);
  ps->drawFlags = 0;
  ztRender(engine_, 0);
  // Without the draw flag the attached objects are ignored, and only the 1 for the system's own
  // blended material is left.
  EXPECT_EQ(n->transparentCount, 1);
}

// ---- Viewports ----------------------------------------------------------------------------

TEST_F(FrameTest, InvisibleViewPortRunsItsCallbacksAndClearsNothing) {
  ztViewPortD* vp = NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  NewModel(object_, ZT_MODEL_HOST, Record);
  vp->visible = 0;
  vp->clearMask = ZT_CLEAR_COLOR;
  vp->beforeDraw = Before;
  vp->afterDraw = After;
  // The clear for the whole window is turned off too, leaving the viewport's own mask as the only
  // clear asked for.
  engine_->viewports.clearMask = 0;
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ztRender(engine_, 0);
  // Hiding a viewport stops its drawing but not its callbacks, so host code in them still runs
  // once per frame.
  EXPECT_EQ(g_before, 1);
  EXPECT_EQ(g_after, 1);
  EXPECT_EQ(g_callbackEngine, engine_);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(Pixel(32, 32), (Rgba{0, 255, 0, 255}));
}

TEST_F(FrameTest, CurrentViewPortEndsWhereItStarted) {
  ztCameraD* cam = NewCamera(0, 0, 10, 0, 0);
  ztViewPortD* first = NewViewPort(cam, scene_);
  ztViewPortD* second = NewViewPort(cam, scene_);
  NewViewPort(cam, scene_);
  ztVPSetCurrent(&engine_->viewports, second);
  NewModel(object_, ZT_MODEL_NONE, Record);
  ztRender(engine_, 0);
  // The frame leaves the first viewport current although the second one was current before it.
  EXPECT_EQ(ztVPGetCurrent(&engine_->viewports), first);
  // One opaque model is drawn once in each of the three viewports, wherever the current one stood
  // at the start.
  EXPECT_EQ(calls_.size(), 3u);
}

TEST_F(FrameTest, ViewPortsThatDrawNothing) {
  struct Case {
    const char* name;
    // Each row takes one thing away from a scene that would otherwise draw a box.
    void (*arrange)(FrameTest* t, ztViewPortD* vp, ztModelNodeD* n);
  };
  const Case cases[] = {
      {"camera-less 3D viewport", [](FrameTest*, ztViewPortD* vp, ztModelNodeD*) { vp->camera = nullptr; }},
      {"scene-less viewport", [](FrameTest*, ztViewPortD* vp, ztModelNodeD*) { vp->scene = nullptr; }},
      {"engine without a world", [](FrameTest* t, ztViewPortD*, ztModelNodeD*) { t->engine()->world = nullptr; }},
      {"unknown viewport kind", [](FrameTest*, ztViewPortD* vp, ztModelNodeD*) { vp->kind = 7; }},
      {"2D viewport with content",
       [](FrameTest*, ztViewPortD* vp, ztModelNodeD*) {
         vp->kind = ZT_VIEWPORT_2D;
         vp->content2D = static_cast<ztCR2DNodeD*>(ztCreateNode(ZT_TYPE_2D_NODE));
       }},
      {"2D viewport without content", [](FrameTest*, ztViewPortD* vp, ztModelNodeD*) { vp->kind = ZT_VIEWPORT_2D; }},
      {"material without passes",
       [](FrameTest*, ztViewPortD*, ztModelNodeD* n) {
         // This material has an empty pass list, and the box renderer draws nothing without a
         // first pass.
         n->body.material = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    AddHeadLight();
    ztModelNodeD* n = NewModel(object_, ZT_MODEL_NONE, DrawBox);
    n->body.bounds.min = {-5, -5, -5};
    // The near face at z = 5 is 15 units from the camera, where the view spans -15 to 15. The box
    // therefore covers about pixels 21 to 43 and includes the centre checked below.
    n->body.bounds.max = {5, 5, 5};
    ztViewPortD* vp = NewViewPort(NewCamera(0, 0, 20, 0, 0), scene_);
    vp->beforeDraw = Before;
    vp->afterDraw = After;
    // The arrangement that draws the box, checked once.
    if (&k == &cases[0]) {
      ztRender(engine_, 0);
      ASSERT_NE(Pixel(32, 32), kClear) << "the box is drawn when nothing is missing";
      // The trial frame has run the callbacks once already, so the counts start again for the
      // frame under test.
      g_before = g_after = 0;
    }
    k.arrange(this, vp, n);
    ztRender(engine_, 0);
    EXPECT_EQ(Pixel(32, 32), kClear);
    // The callbacks run even when the viewport has nothing it can draw.
    EXPECT_EQ(g_before, 1);
    EXPECT_EQ(g_after, 1);
    // Leaving the drawing early must still return every pushed matrix and, in the next check,
    // every light slot.
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(gl_.controller()->lightSlotsFree, gl_.controller()->caps.maxLights);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(FrameTest, EmptyViewPortListOnlyClears) {
  glClearColor(0, 0, 1, 1);
  // No viewport was added, so the blue comes from the clear the frame does for the whole window.
  ztRender(engine_, 0);
  EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 255, 255}));
}

TEST_F(FrameTest, LinkCycleEndsTheWalk) {
  ztObjectNodeD* inner = NewObject();
  ztLinkNodes(object_, inner);
  ASSERT_EQ(ztLinkNodes(inner, object_), ZT_ERR_INVALID_ARG);  // the link rule refuses the cycle
  // Count, first and last are written directly, past the check in ztLinkNodes. The walk now goes
  // from object_ to inner and back to object_, so it needs a limit of its own to end.
  inner->objects = ztObjectListD{1, object_, object_};        // a host that rewires lists closes it
  NewModel(inner, ZT_MODEL_HOST, nullptr);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  // The host model is counted again on each trip round the cycle, so the exact total depends on
  // where the walk stops.
  EXPECT_GT(world_->transparentCount, 0);
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
}

// Where each drawn model of the chain below found the modelview matrix: its x translation.
std::vector<std::pair<ztModelNodeD*, float>>* g_placements = nullptr;
void RecordPlacement(ztModelNodeD* model, unsigned) {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Element 12 is the x translation. The camera looks straight down the z axis from x = 0, so the
  // view adds nothing to x and the value is the sum of the objects' translations.
  if (g_placements != nullptr) g_placements->push_back({model, m[12]});
}

// A chain of 40 nested objects, each one unit further along x, with a model on every level.
// Levels the modelview stack has no room for are skipped; every level drawn is where it
// belongs, the first level's model (drawn after the whole chain) included.
TEST_F(FrameTest, ChainDeeperThanTheMatrixStackIsSkippedNotMisplaced) {
  // More levels than the 32 matrices a GL modelview stack is required to hold.
  constexpr int kChain = 40;
  std::vector<std::pair<ztModelNodeD*, float>> placements;
  g_placements = &placements;
  std::vector<ztModelNodeD*> models;
  ztObjectNodeD* o = object_;
  for (int level = 1; level <= kChain; ++level) {
    ztObjectNodeD* child = NewObject();
    child->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    child->body.transform->translation = {1, 0, 0};
    ztLinkNodes(o, child);
    // The model of a level is stored at index level - 1; the search below turns the index back
    // into the level.
    models.push_back(NewModel(child, ZT_MODEL_NONE, RecordPlacement));
    o = child;
  }
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztRender(engine_, 0);
  // Cleared as soon as the frame is over, because the vector it points to is local to this test.
  g_placements = nullptr;
  int deepest = 0;
  for (const auto& [model, x] : placements) {
    const int level = static_cast<int>(std::find(models.begin(), models.end(), model) - models.begin()) + 1;
    // Every level adds 1 to x, so a model at level 7 must be found at x = 7. A skipped push that
    // was popped all the same would shift the models drawn after it.
    EXPECT_FLOAT_EQ(x, static_cast<float>(level));
    deepest = std::max(deepest, level);
  }
  EXPECT_EQ(placements.size(), static_cast<size_t>(deepest));  // each level up to the deepest, once
  EXPECT_GT(deepest, 20);
  // If the whole chain fitted, the limit would never have been reached and the test would prove
  // nothing; the bound of 20 above rules out a walk that gives up early.
  EXPECT_LT(deepest, kChain);
  ASSERT_FALSE(placements.empty());
  // An object's child objects are drawn before its models, so the first level's model comes last,
  // after all the deeper pops.
  EXPECT_EQ(placements.back().first, models.front());
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
}

TEST_F(FrameTest, NullRecordsDoNothing) {
  ztRender(nullptr, 0);
  ztRenderSceneNode(nullptr, 0);
  ztRenderObjectNode(nullptr, ZT_RENDER_BLENDED_PASS);
  ztRenderModelNode(nullptr, ZT_RENDER_OPAQUE_PASS);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameTest, NodeFunctionsDrawWithTheCurrentMatrix) {
  ztModelNodeD* n = NewModel(object_, ZT_MODEL_NONE, Record);
  // Called without a frame, viewport or camera. The three calls enter the tree at the scene, the
  // object and the model, and each reaches the same model once.
  ztRenderSceneNode(scene_, 0);
  ztRenderObjectNode(object_, 0);
  ztRenderModelNode(n, 0);
  EXPECT_EQ(calls_.size(), 3u);
  // In a blended pass before any count, nothing has blended content.
  calls_.clear();
  // No counting walk has run, so the counts are set by hand. The blended pass relies on them and
  // skips a node whose count is 0.
  n->transparentCount = 0;
  object_->transparentCount = 0;
  ztRenderObjectNode(object_, ZT_RENDER_BLENDED_PASS);
  ztRenderModelNode(n, ZT_RENDER_BLENDED_PASS);
  EXPECT_TRUE(calls_.empty());
}

// ---- Colours remembered within a frame ----------------------------------------------------

constexpr Rgba kGreen = {0, 255, 0, 255};

// A box of side 2 (independent triangles) at (x, 0, 0) under parent, in a material.
ztModelNodeD* NewBox(ztObjectNodeD* parent, ztMaterialD* material, float x, float y = 0, float z = 0) {
  ztModelNodeD* n = FrameTest::NewModel(parent, ZT_MODEL_NONE, nullptr, x, y);
  n->body.transform->translation.z = z;
  ztPrimitiveParamsD box;
  ztInitPrimitiveParams(&box);
  box.kind = ZT_PRIMITIVE_BOX;
  box.size = {2, 2, 2};
  EXPECT_EQ(ztAddPrimitive(&n->body, &box), ZT_OK);
  n->body.material = material;
  return n;
}

// Host drawings that send other colours, or change a bound pass, and draw nothing.
ztMaterialD* g_changedMaterial = nullptr;
void SendBlue(ztModelNodeD*, unsigned) { glColor4f(0, 0, 1, 1); }
void ResetShading(ztModelNodeD*, unsigned) { ztSetZentraShading(ZT_SHADING_UNLIT); }
void TurnPassGreen(ztModelNodeD*, unsigned) {
  float* d = g_changedMaterial->passes.first->colors.diffuse;
  d[0] = 0;
  d[1] = 1;
}
void SendBlueAfter(ztEngineD*, ztViewPortD*) { glColor4f(0, 0, 1, 1); }
// Binds the red material, sends blue, binds the red material again and draws its square.
void RebindAndDraw(ztModelNodeD* model, unsigned flags) {
  ztBindMaterial(g_changedMaterial, 0);
  glColor4f(0, 0, 1, 1);
  ztMaterialD* saved = orvex::CurrentController()->currentMaterial;
  orvex::CurrentController()->currentMaterial = g_changedMaterial;
  DrawSquare(model, flags);
  orvex::CurrentController()->currentMaterial = saved;
}

// The window column of a box centre at x seen from (0, 0, 10) with a 90-degree view: its
// front face (z = 1) lies 9 units away.
int ColumnOf(float x) { return static_cast<int>((x / 9.0f + 1.0f) * 0.5f * 64.0f); }

// Boxes of one material drawn after one another are not sent their colours again; whatever
// sends other colours in between must not leave a box in the wrong colour.
TEST_F(FrameTest, BoxesKeepTheirColoursWhateverIsDrawnBetweenThem) {
  enum Item { kRedBox, kGreenBox, kBlueSender, kShadingReset, kPassChanger, kHostRebinding };
  struct Case {
    const char* name;
    std::vector<Item> items;        // at x = -6, -2, 2, 6
    std::vector<Rgba> expected;     // per item; a host item's column is not checked
  };
  const Case cases[] = {
      {"two materials alternating", {kRedBox, kGreenBox, kRedBox, kGreenBox}, {kRed, kGreen, kRed, kGreen}},
      {"a host model sends a colour between boxes of one material", {kRedBox, kBlueSender, kRedBox}, {kRed, {}, kRed}},
      {"the shading mode is set again between boxes", {kRedBox, kShadingReset, kRedBox}, {kRed, {}, kRed}},
      {"the bound pass's colour changes between boxes", {kRedBox, kPassChanger, kRedBox}, {kRed, {}, kGreen}},
      {"a host model binds the same material again after its own colour",
       {kRedBox, kHostRebinding, kRedBox},
       {kRed, kRed, kRed}},
  };
  ztSetZentraShading(ZT_SHADING_UNLIT);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ztObjectNodeD* o = NewObject();
    ztLinkNodes(scene_, o);
    ztMaterialD* red = NewMaterial(1, 0, 0);
    ztMaterialD* green = NewMaterial(0, 1, 0);
    g_changedMaterial = red;
    for (size_t i = 0; i < k.items.size(); ++i) {
      const float x = -6.0f + 4.0f * static_cast<float>(i);
      switch (k.items[i]) {
        case kRedBox: NewBox(o, red, x); break;
        case kGreenBox: NewBox(o, green, x); break;
        case kBlueSender: NewModel(o, ZT_MODEL_HOST, SendBlue, x); break;
        case kShadingReset: NewModel(o, ZT_MODEL_HOST, ResetShading, x); break;
        case kPassChanger: NewModel(o, ZT_MODEL_HOST, TurnPassGreen, x); break;
        case kHostRebinding: NewModel(o, ZT_MODEL_HOST, RebindAndDraw, x); break;
      }
    }
    ztRender(engine_, 0);
    for (size_t i = 0; i < k.items.size(); ++i) {
      if (k.items[i] != kRedBox && k.items[i] != kGreenBox && k.items[i] != kHostRebinding) continue;
      EXPECT_EQ(Pixel(ColumnOf(-6.0f + 4.0f * static_cast<float>(i)), 32), k.expected[i]) << "item " << i;
    }
    o->body.visible = 0;  // the next case draws alone
  }
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameTest, ColoursSentByTheHostBetweenAndAroundFramesDoNotReachTheBoxes) {
  ztSetZentraShading(ZT_SHADING_UNLIT);
  ztMaterialD* red = NewMaterial(1, 0, 0);
  NewBox(object_, red, 0);
  // Two viewports side by side on the same scene; the first one's afterDraw sends blue.
  ztViewPortD* left = NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_, 0, 32);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_, 32, 32);
  left->afterDraw = SendBlueAfter;
  ztRender(engine_, 0);
  EXPECT_EQ(Pixel(16, 32), kRed);
  EXPECT_EQ(Pixel(48, 32), kRed) << "the second viewport's box after the host's colour";
  // The host changes the current colour between frames.
  left->afterDraw = nullptr;
  glColor4f(0, 0, 1, 1);
  ztRender(engine_, 0);
  EXPECT_EQ(Pixel(16, 32), kRed) << "the next frame's box after the host's colour";
  EXPECT_EQ(Pixel(48, 32), kRed);
  GLfloat current[4] = {};
  glGetFloatv(GL_CURRENT_COLOR, current);
  EXPECT_EQ(current[0], 1.0f) << "the frame leaves the last material's colour current";
  EXPECT_EQ(current[2], 0.0f);
}

// ---- The active texture unit ----------------------------------------------------------------

int g_unitSwitches = 0;                                        // calls through the controller's entry point
void (ZT_GLAPI* g_realUnitSwitch)(unsigned int) = nullptr;     // the entry point the test wraps
void ZT_GLAPI CountUnitSwitch(unsigned int unit) {
  ++g_unitSwitches;
  g_realUnitSwitch(unit);
}
// Host drawings of the opaque pass (host models are called in both passes).
std::vector<int> g_activeUnits;  // what host drawings found active
void MakeUnitOneActive(ztModelNodeD*, unsigned flags) {
  if ((flags & ZT_RENDER_BLENDED_PASS) == 0) orvex::test::ActiveTexture(GL_TEXTURE1);
}
void RecordActiveUnit(ztModelNodeD*, unsigned flags) {
  if ((flags & ZT_RENDER_BLENDED_PASS) != 0) return;
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  g_activeUnits.push_back(unit);
}

// Boxes without textures make unit 0 active once for a run of them; a host drawing that makes
// another unit active is followed by a box that makes unit 0 active again.
TEST_F(FrameTest, UnitZeroIsMadeActiveOnceForBoxesWithoutTexturesAndAgainAfterAHost) {
  ztSetZentraShading(ZT_SHADING_UNLIT);
  ztMaterialD* red = NewMaterial(1, 0, 0);
  NewBox(object_, red, -6);
  NewBox(object_, red, -2);
  NewModel(object_, ZT_MODEL_HOST, MakeUnitOneActive, 0);
  NewBox(object_, red, 2);
  NewModel(object_, ZT_MODEL_HOST, RecordActiveUnit, 6);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztZentraControlerD* c = gl_.controller();
  g_realUnitSwitch = c->extensionProcs.glActiveTextureARB;
  c->extensionProcs.glActiveTextureARB = CountUnitSwitch;
  g_unitSwitches = 0;
  g_activeUnits.clear();
  ztRender(engine_, 0);
  c->extensionProcs.glActiveTextureARB = g_realUnitSwitch;
  EXPECT_EQ(g_unitSwitches, 2) << "the first box and the box after the host";
  EXPECT_EQ(g_activeUnits, std::vector<int>{GL_TEXTURE0});
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  for (float x : {-6.0f, -2.0f, 2.0f}) EXPECT_EQ(Pixel(ColumnOf(x), 32), kRed) << x;
}

// ---- View culling ---------------------------------------------------------------------------

TEST_F(FrameTest, ViewCullingLeavesAPictureWhollyInViewAsItIs) {
  AddHeadLight();
  ztMaterialD* red = NewMaterial(1, 0, 0);
  ztMaterialD* green = NewMaterial(0, 1, 0);
  for (int i = 0; i < 9; ++i) NewBox(object_, i % 2 == 0 ? red : green, -6.0f + 1.5f * i, 3.0f * (i % 3 - 1), -i);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztComputeBoundingWorld(world_, ZT_BOUNDING_ALL);
  ztRender(engine_, 0);
  const std::vector<uint8_t> all = ReadPixels(0, 0, width_, height_);
  const int faces = world_->facesDrawn;
  ztRender(engine_, ZT_RENDER_VIEW_CULL);
  EXPECT_EQ(ReadPixels(0, 0, width_, height_), all);
  EXPECT_EQ(world_->facesDrawn, faces);
  EXPECT_EQ(faces, 9 * 12);
}

TEST_F(FrameTest, ViewCullingSkipsModelsOutsideTheView) {
  ztSetZentraShading(ZT_SHADING_UNLIT);
  ztMaterialD* red = NewMaterial(1, 0, 0);
  struct Case {
    const char* name;
    float x, y, z, scale;
    bool drawn;  // with culling
  };
  const Case cases[] = {
      {"in view", 0, 0, 0, 1, true},
      {"far to the left", -40, 0, 0, 1, false},
      {"behind the camera", 0, 0, 30, 1, false},
      {"above the view", 0, 30, 0, 1, false},
      {"across the right edge", 9.5f, 0, 0, 1, true},
      // Its centre lies outside; scaled three times it reaches into the view at the right.
      {"scaled into the view", 14, 0, 0, 3, true},
      {"scaled, still outside", -25, 0, 0, 3, false},
  };
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  std::vector<ztModelNodeD*> boxes;
  for (const Case& k : cases) {
    ztModelNodeD* n = NewBox(object_, red, k.x, k.y, k.z);
    n->body.transform->scale = {k.scale, k.scale, k.scale};
    boxes.push_back(n);
  }
  // A host model far outside is the host's to draw or not; a box whose sphere was never
  // computed is drawn.
  ztModelNodeD* host = NewModel(object_, ZT_MODEL_HOST, Record, -40, 0);
  ztComputeBoundingWorld(world_, ZT_BOUNDING_ALL);
  host->body.sphere = {{0, 0, 0}, 1, {0, 0, 0}};
  ztModelNodeD* unknown = NewBox(object_, red, -40, 0, 0);
  ztRender(engine_, 0);
  const int allFaces = world_->facesDrawn;
  EXPECT_EQ(allFaces, static_cast<int>(std::size(cases) + 1) * 12);
  calls_.clear();
  ztRender(engine_, ZT_RENDER_VIEW_CULL);
  int expected = 12;  // the box without a sphere
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].drawn) expected += 12;
  }
  EXPECT_EQ(world_->facesDrawn, expected);
  EXPECT_FALSE(CallsOf(host).empty()) << "host models are never culled";
  EXPECT_EQ(Pixel(32, 32), kRed);
  EXPECT_EQ(Pixel(63, 32), kRed) << "the boxes across the right edge";
  (void)unknown;
  // Each case alone, so that a wrong skip names its case.
  for (ztModelNodeD* n : boxes) n->body.visible = 0;
  unknown->body.visible = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    boxes[i]->body.visible = 1;
    ztRender(engine_, ZT_RENDER_VIEW_CULL);
    EXPECT_EQ(world_->facesDrawn, cases[i].drawn ? 12 : 0);
    boxes[i]->body.visible = 0;
  }
}

// A host drawing that draws another model with culling through a projection of its own (one
// that holds none of the scene) and puts the frame's projection back.
ztModelNodeD* g_innerModel = nullptr;
void DrawThroughOwnProjection(ztModelNodeD*, unsigned) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(1000, 1001, 1000, 1001, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  ztRenderModelNode(g_innerModel, ZT_RENDER_VIEW_CULL);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// The walk from the host's callback culls against the host's projection; the frame's walk goes
// on with its own.
TEST_F(FrameTest, ANestedCulledWalkLeavesTheOuterWalkItsViewVolume) {
  ztSetZentraShading(ZT_SHADING_UNLIT);
  ztMaterialD* red = NewMaterial(1, 0, 0);
  ztObjectNodeD* elsewhere = NewObject();  // not in the scene
  g_innerModel = NewBox(elsewhere, red, 0);
  NewBox(object_, red, -4);
  NewModel(object_, ZT_MODEL_HOST, DrawThroughOwnProjection, 0);
  NewBox(object_, red, 4);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  ztComputeBoundingWorld(world_, ZT_BOUNDING_ALL);
  ztComputeBoundingModelNode(g_innerModel, ZT_BOUNDING_ALL);
  ztRender(engine_, ZT_RENDER_VIEW_CULL);
  EXPECT_EQ(world_->facesDrawn, 2 * 12) << "both boxes of the scene, the inner one culled";
  EXPECT_EQ(Pixel(ColumnOf(-4), 32), kRed);
  EXPECT_EQ(Pixel(ColumnOf(4), 32), kRed) << "the box after the host's walk";
  g_innerModel = nullptr;
}

// ---- State left set between boxes -----------------------------------------------------------

// The side and blend state a host drawing finds.
struct SideState {
  bool cull;
  int twoSided, source, destination;
};
std::vector<SideState> g_sideStates;
SideState ReadSideState() {
  GLint twoSided = 0, source = 0, destination = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  return {glIsEnabled(GL_CULL_FACE) == GL_TRUE, twoSided, source, destination};
}
void RecordSideState(ztModelNodeD*, unsigned) { g_sideStates.push_back(ReadSideState()); }

// Two-sided additive boxes drawn one after another leave their side and blend state set for
// each other; a host drawing between them, and the GL state after the walk, see the defaults.
TEST_F(FrameTest, StateLeftSetBetweenBoxesIsRestoredForOthersAndAfterTheWalk) {
  ztSetZentraShading(ZT_SHADING_UNLIT);
  ztMaterialD* additive = NewMaterial(0.25f, 0, 0, GL_ONE, GL_ONE);
  additive->passes.first->frontFlags |= ZT_PASS_TWO_SIDED;
  ztMaterialD* plain = NewMaterial(0, 0.5f, 0);
  NewBox(object_, additive, -6);
  NewBox(object_, additive, -6, 0, -3);
  NewModel(object_, ZT_MODEL_HOST, RecordSideState, 0);
  NewBox(object_, additive, 2);
  NewBox(object_, plain, 6);
  NewViewPort(NewCamera(0, 0, 10, 0, 0), scene_);
  g_sideStates.clear();
  ztRender(engine_, 0);
  const SideState defaults{true, 0, GL_ONE, GL_ZERO};
  ASSERT_FALSE(g_sideStates.empty());
  for (const SideState& seen : g_sideStates) {
    EXPECT_EQ(seen.cull, defaults.cull);
    EXPECT_EQ(seen.twoSided, defaults.twoSided);
    EXPECT_EQ(seen.source, defaults.source);
    EXPECT_EQ(seen.destination, defaults.destination);
  }
  // Culling is off for every additive box: its back and front sides add up (0.25 twice).
  EXPECT_GE(Pixel(ColumnOf(-6), 32)[0], 128);
  EXPECT_EQ(Pixel(ColumnOf(2), 32)[0], 128);
  EXPECT_EQ(Pixel(ColumnOf(6), 32)[1], 128);
  for (unsigned flags : {0u, ZT_RENDER_BLENDED_PASS}) {
    ztRenderObjectNode(object_, flags);
    const SideState after = ReadSideState();
    EXPECT_EQ(after.cull, defaults.cull) << flags;
    EXPECT_EQ(after.twoSided, defaults.twoSided) << flags;
    EXPECT_EQ(after.source, defaults.source) << flags;
    EXPECT_EQ(after.destination, defaults.destination) << flags;
  }
  ztRender(engine_, 0);
  const SideState after = ReadSideState();
  EXPECT_TRUE(after.cull);
  EXPECT_EQ(after.twoSided, 0);
  EXPECT_EQ(after.source, GL_ONE);
  EXPECT_EQ(after.destination, GL_ZERO);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
