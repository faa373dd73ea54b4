// Picking: the nearest of overlapping models (the later among equal depths), the records the
// result fields hold (heap addresses above 4 GiB, so the names must be mapped back), the
// viewports that take no part, a click in a second viewport through that viewport's camera,
// bounding-box picking, results kept without a hit, the GL state every call gives back, the
// selection buffer of the current engine, custom picking by the callbacks' own names, and a
// hierarchy deeper than the matrix stack.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/core.h"
#include "support/gl_fixture.h"
#include "support/records.h"

namespace {

using orvex::test::GLTest;

constexpr uint64_t kAbove32Bits = 0xFFFFFFFFull;

// Sentinels a result field holds when a call must leave it alone.
ztSceneNodeD* const kOldScene = reinterpret_cast<ztSceneNodeD*>(uintptr_t{0x1111});
ztModelNodeD* const kOldModel = reinterpret_cast<ztModelNodeD*>(uintptr_t{0x2222});
ztViewPortD* const kOldViewPort = reinterpret_cast<ztViewPortD*>(uintptr_t{0x3333});

// A scene of a world, camera(s), viewport(s) and kind-200 quads facing the camera, on a window
// of 128 x 64 whose left half is the first viewport.
class SelectionTest : public GLTest {
 protected:
  SelectionTest() : GLTest(128, 64) {}

  void SetUp() override {
    GLTest::SetUp();
    ASSERT_NE(engine_, nullptr);
    BuildWorld();
    ztInitSelection(&sel_);
  }

  // The engine's window size, world, scene, first object and camera.
  void BuildWorld() {
    ztSetWindowsMainCoord(&engine_->viewports, width_, height_);
    world_ = static_cast<ztWorldD*>(ztCreateNode(ZT_TYPE_WORLD));
    engine_->world = world_;
    scene_ = static_cast<ztSceneNodeD*>(ztCreateNode(ZT_TYPE_SCENE_NODE));
    ztLinkNodes(world_, scene_);
    object_ = NewObject(nullptr);
    ztLinkNodes(scene_, object_);
    camera_ = NewCamera(0, 0);
  }

  // An object node under parent (the scene when null) with a transform at (x, 0, 0).
  ztObjectNodeD* NewObject(ztObjectNodeD* parent, float x = 0) {
    ztObjectNodeD* o = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
    o->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    o->body.transform->translation = {x, 0, 0};
    if (parent != nullptr) ztLinkNodes(parent, o);
    return o;
  }

  // A side x side quad of independent triangles facing +z, placed at (x, y, z) under parent.
  ztModelNodeD* NewQuad(ztObjectNodeD* parent, float x, float y, float z, float side = 2) {
    ztModelNodeD* m = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
    ztLinkNodes(parent, m);
    ztPrimitiveParamsD p;
    ztInitPrimitiveParams(&p);
    p.kind = ZT_PRIMITIVE_QUAD;
    p.size = {side, side, 0};
    EXPECT_EQ(ztAddPrimitive(&m->body, &p), ZT_OK);
    m->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
    m->body.transform->translation = {x, y, z};
    return m;
  }

  // A 90-degree look-at camera 10 in front of (x, y, 0).
  ztCameraD* NewCamera(float x, float y) {
    ztCameraD* c = static_cast<ztCameraD*>(ztCreateNode(ZT_TYPE_CAMERA));
    c->navigationMode = ZT_NAV_FIXED;
    c->eye = {x, y, 10};
    c->target = {x, y, 0};
    ztLinkNodes(world_, c);
    return c;
  }

  // A 3D viewport from pixel x, 64 x 64, showing scene through camera.
  ztViewPortD* NewViewPort(ztCameraD* camera, ztSceneNodeD* scene, int x = 0) {
    ztViewPortD* vp = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
    vp->camera = camera;
    vp->scene = scene;
    vp->x = x;
    vp->width = 64;
    vp->height = 64;
    ztVPAdd(&engine_->viewports, vp, ZT_VP_PERCENT_FROM_PIXELS);
    return vp;
  }

  // Results set to sentinels, so that a call that must not write them can be seen.
  void ClearResults() {
    sel_.scene = kOldScene;
    sel_.model = kOldModel;
    sel_.viewport = kOldViewPort;
  }

  ztWorldD* world_ = nullptr;
  ztSceneNodeD* scene_ = nullptr;
  ztObjectNodeD* object_ = nullptr;
  ztCameraD* camera_ = nullptr;
  ztSelectionD sel_{};
};

// The record's layout as the header documents it, for 8-byte and for 4-byte pointers.
TEST(SelectionRecord, LayoutIsTheDocumentedOne) {
  struct Layout {
    size_t pickHeight, scene, model, viewport, customName, glViewport, buffer, size;
  };
  constexpr Layout k64 = {4, 8, 16, 24, 32, 36, 56, 64};
  constexpr Layout k32 = {4, 8, 12, 16, 20, 24, 40, 44};
  ASSERT_TRUE(sizeof(void*) == 8 || sizeof(void*) == 4);
  const Layout& k = sizeof(void*) == 8 ? k64 : k32;
  EXPECT_EQ(offsetof(ztSelectionD, pickHeight), k.pickHeight);
  EXPECT_EQ(offsetof(ztSelectionD, scene), k.scene);
  EXPECT_EQ(offsetof(ztSelectionD, model), k.model);
  EXPECT_EQ(offsetof(ztSelectionD, viewport), k.viewport);
  EXPECT_EQ(offsetof(ztSelectionD, customName), k.customName);
  EXPECT_EQ(offsetof(ztSelectionD, glViewport), k.glViewport);
  EXPECT_EQ(offsetof(ztSelectionD, buffer), k.buffer);
  EXPECT_EQ(sizeof(ztSelectionD), k.size);
}

TEST_F(SelectionTest, InitGivesDefaultsAndTheScratchBuffer) {
  EXPECT_EQ(sel_.pickWidth, 1);
  EXPECT_EQ(sel_.pickHeight, 1);
  EXPECT_EQ(sel_.model, nullptr);
  EXPECT_EQ(sel_.buffer, engine_->scratch);
  EXPECT_EQ(ztSelection(0, 0, 0, nullptr), nullptr);
  ztInitSelection(nullptr);
}

// Two quads under the centre of the first viewport, the second linked after the first.
TEST_F(SelectionTest, NearestModelWinsAndTheLaterAmongEqualDepths) {
  struct Case {
    const char* name;
    float firstZ, secondZ;
    int winner;  // 0 first, 1 second
  } const kCases[] = {
      {"first nearer", 1, 0, 0},
      {"second nearer", 0, 1, 1},
      {"equal depths", 0, 0, 1},
  };
  ztViewPortD* vp = NewViewPort(camera_, scene_);
  ztModelNodeD* quads[2] = {NewQuad(object_, 0, 0, 0), NewQuad(object_, 0, 0, 0)};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    quads[0]->body.transform->translation.z = k.firstZ;
    quads[1]->body.transform->translation.z = k.secondZ;
    ClearResults();
    EXPECT_EQ(ztSelection(32, 32, ZT_SELECT_VIEWPORT | ZT_SELECT_SCENE | ZT_SELECT_MODEL, &sel_), &sel_);
    EXPECT_EQ(sel_.model, quads[k.winner]);
    EXPECT_EQ(sel_.scene, scene_);
    EXPECT_EQ(sel_.viewport, vp);
  }
  // Heap records of 64-bit builds lie above 4 GiB: a 32-bit name could not hold them. A 32-bit
  // build has no such addresses.
  if (sizeof(void*) < 8) return;
  EXPECT_GT(reinterpret_cast<uintptr_t>(quads[1]), kAbove32Bits);
  EXPECT_GT(reinterpret_cast<uintptr_t>(scene_), kAbove32Bits);
  EXPECT_GT(reinterpret_cast<uintptr_t>(vp), kAbove32Bits);
}

// Only the fields of the flags given are written; the others keep their values.
TEST_F(SelectionTest, EachFlagWritesOnlyItsField) {
  struct Case {
    const char* name;
    unsigned flags;
    bool scene, model, viewport;
  } const kCases[] = {
      {"model", ZT_SELECT_MODEL, false, true, false},
      {"viewport and scene", ZT_SELECT_VIEWPORT | ZT_SELECT_SCENE, true, false, true},
      {"scene and model", ZT_SELECT_SCENE | ZT_SELECT_MODEL, true, true, false},
      {"viewport", ZT_SELECT_VIEWPORT, false, false, true},
  };
  ztViewPortD* vp = NewViewPort(camera_, scene_);
  NewQuad(object_, 5, 0, 0);  // a model before the hit one: names count in walk order
  ztModelNodeD* hit = NewQuad(object_, 0, 0, 0);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    ClearResults();
    ztSelection(32, 32, k.flags, &sel_);
    EXPECT_EQ(sel_.scene, k.scene ? scene_ : kOldScene);
    EXPECT_EQ(sel_.model, k.model ? hit : kOldModel);
    EXPECT_EQ(sel_.viewport, k.viewport ? vp : kOldViewPort);
  }
}

// Viewports that take no part: the only one under the point yields no hit.
TEST_F(SelectionTest, ViewPortsThatTakeNoPartYieldNoHit) {
  struct Case {
    const char* name;
    void (*spoil)(ztViewPortD* vp);
  } const kCases[] = {
      {"invisible", [](ztViewPortD* vp) { vp->visible = 0; }},
      {"not pickable", [](ztViewPortD* vp) { vp->pickable = 0; }},
      {"no camera", [](ztViewPortD* vp) { vp->camera = nullptr; }},
      {"no scene", [](ztViewPortD* vp) { vp->scene = nullptr; }},
      {"2D", [](ztViewPortD* vp) { vp->kind = ZT_VIEWPORT_2D; }},
      {"no area", [](ztViewPortD* vp) { vp->width = 0; }},
  };
  NewQuad(object_, 0, 0, 0);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    ztViewPortD* vp = NewViewPort(camera_, scene_);
    k.spoil(vp);
    ClearResults();
    ztSelection(32, 32, ZT_SELECT_SCENE | ZT_SELECT_MODEL | ZT_SELECT_VIEWPORT, &sel_);
    EXPECT_EQ(sel_.model, kOldModel);
    EXPECT_EQ(sel_.scene, kOldScene);
    EXPECT_EQ(sel_.viewport, kOldViewPort);
    EXPECT_EQ(ztVPSub(&engine_->viewports, vp), ZT_OK);
  }
  engine_->world = nullptr;  // no world: nothing to pick either
  NewViewPort(camera_, scene_);
  ClearResults();
  ztSelection(32, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, kOldModel);
  engine_->world = world_;
}

// The second viewport looks at (20, 0) through its own camera: a click in its middle picks the
// model there, through its own pixel rectangle and camera.
TEST_F(SelectionTest, ClickInTheSecondViewPortPicksThroughItsCamera) {
  ztViewPortD* left = NewViewPort(camera_, scene_, 0);
  ztViewPortD* right = NewViewPort(NewCamera(20, 0), scene_, 64);
  ztModelNodeD* atOrigin = NewQuad(object_, 0, 0, 0);
  ztModelNodeD* atTwenty = NewQuad(object_, 20, 0, 0);
  const unsigned flags = ZT_SELECT_MODEL | ZT_SELECT_VIEWPORT;
  ztSelection(96, 32, flags, &sel_);
  EXPECT_EQ(sel_.model, atTwenty);
  EXPECT_EQ(sel_.viewport, right);
  ztSelection(32, 32, flags, &sel_);
  EXPECT_EQ(sel_.model, atOrigin);
  EXPECT_EQ(sel_.viewport, left);  // the second camera sees the origin beyond its left edge
  // Near the right edge of the second viewport: nothing there.
  ClearResults();
  ztSelection(126, 32, flags, &sel_);
  EXPECT_EQ(sel_.model, kOldModel);
}

// A quad in the corner of a large box: the point misses its surface but lies in its bounds.
TEST_F(SelectionTest, BoxFlagPicksByBoundingBox) {
  NewViewPort(camera_, scene_);
  ztModelNodeD* m = NewQuad(object_, 0, 0, 0, 1);
  ztPrimitiveParamsD p;
  ztInitPrimitiveParams(&p);
  p.kind = ZT_PRIMITIVE_QUAD;
  p.centre = {3, 3, 0};
  p.size = {1, 1, 0};
  ASSERT_EQ(ztAddPrimitive(&m->body, &p), ZT_OK);
  m->body.bounds.min = {-4, -4, -1};
  m->body.bounds.max = {4, 4, 1};
  m->body.material = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztAddOsr(&m->body.material->passes, orvex::test::NewPass(1, 1, 1, 0, 0));
  ClearResults();
  ztSelection(32, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, kOldModel);
  ztSelection(32, 32, ZT_SELECT_MODEL | ZT_SELECT_BOXES, &sel_);
  EXPECT_EQ(sel_.model, m);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Every call, hit or not, leaves the projection, the GL viewport, the current viewport and the
// render mode as the frame left them; lighting and culling come back too.
TEST_F(SelectionTest, ProjectionViewportAndStatesAreRestored) {
  ztViewPortD* right = NewViewPort(camera_, scene_, 64);
  NewViewPort(NewCamera(20, 0), scene_, 0);
  NewQuad(object_, 0, 0, 0);
  ztRender(engine_, 0);
  ztVPSetCurrent(&engine_->viewports, right);
  std::array<double, 16> projection{};
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  const auto viewport = GetInt4(GL_VIEWPORT);
  glEnable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  struct Case {
    const char* name;
    int x, pickSize;
  } const kCases[] = {{"hit", 96, 1}, {"no hit", 10, 1}, {"pick size 0", 96, 0}, {"pick size -3", 96, -3}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    sel_.pickWidth = sel_.pickHeight = k.pickSize;
    ClearResults();
    ztSelection(k.x, 32, ZT_SELECT_MODEL | ZT_SELECT_GL_VIEWPORT, &sel_);
    EXPECT_EQ(sel_.model != kOldModel, k.x == 96);
    std::array<double, 16> after{};
    glGetDoublev(GL_PROJECTION_MATRIX, after.data());
    EXPECT_EQ(after, projection);
    EXPECT_EQ(GetInt4(GL_VIEWPORT), viewport);
    EXPECT_EQ((std::array<int, 4>{sel_.glViewport[0], sel_.glViewport[1], sel_.glViewport[2], sel_.glViewport[3]}),
              viewport);
    EXPECT_EQ(ztVPGetCurrent(&engine_->viewports), right);
    EXPECT_EQ(GetInt(GL_RENDER_MODE), GL_RENDER);
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(IsEnabled(GL_LIGHTING));
    EXPECT_FALSE(IsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInt(GL_LIGHT_MODEL_TWO_SIDE), 1);
    EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// The hits go to the current engine's scratch buffer: a record initialised under an engine
// deleted since, or without any engine, does not hand a dead buffer to GL.
TEST_F(SelectionTest, BufferIsTheCurrentEnginesScratch) {
  ztDelete(ZT_TYPE_ENGINE, engine_);
  engine_ = nullptr;
  ztSelectionD none;
  ztInitSelection(&none);
  EXPECT_EQ(none.buffer, nullptr);
  none.model = kOldModel;
  EXPECT_EQ(ztSelection(32, 32, ZT_SELECT_MODEL, &none), &none);  // no engine: nothing
  EXPECT_EQ(none.model, kOldModel);
  EXPECT_EQ(none.buffer, nullptr);

  engine_ = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  ASSERT_NE(engine_, nullptr);
  BuildWorld();
  NewViewPort(camera_, scene_);
  ztModelNodeD* m = NewQuad(object_, 0, 0, 0);
  // sel_ still names the first engine's freed buffer.
  ztSelection(32, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, m);
  EXPECT_EQ(sel_.buffer, engine_->scratch);
}

// ---- Custom picking -----------------------------------------------------------------------

// A 2 x 2 quad at the model's origin, facing +z.
void DrawQuad() {
  glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
  glEnd();
}
// Selection callback: the quad, named 11.
void NameEleven(ztModelNodeD*, unsigned) {
  ztSelectionLoadName(11);
  DrawQuad();
}
// Loads 21 and pushes a name of its own, 22, around its quad: its record holds two names.
void NameTwentyOneTwentyTwo(ztModelNodeD*, unsigned) {
  ztSelectionLoadName(21);
  glPushName(22);
  DrawQuad();
  glPopName();
}
// A selection callback that tries to start selections of its own, then draws the quad named 11.
ztViewPortD* g_nestedViewPort = nullptr;
void SelectsAgain(ztModelNodeD* m, unsigned flags) {
  ztSelectionD inner;
  ztInitSelection(&inner);
  inner.model = kOldModel;
  ztSelection(32, 32, ZT_SELECT_MODEL, &inner);
  ztSelectionCustom(g_nestedViewPort, 32, 32, &inner);
  EXPECT_EQ(inner.model, kOldModel);
  EXPECT_EQ(inner.customName, 0u);
  NameEleven(m, flags);
}
// Draws nothing: no record.
void DrawUnnamed(ztModelNodeD*, unsigned) {}

TEST_F(SelectionTest, CustomTakesEachRecordsTopName) {
  struct Case {
    const char* name;
    float twoNamesZ;  // the callback with two names, drawn first
    unsigned expected;
  } const kCases[] = {
      {"two-name record nearer", 1, 22},
      {"one-name record nearer", -1, 11},
  };
  ztViewPortD* vp = NewViewPort(camera_, scene_);
  ztModelNodeD* twoNames = NewQuad(object_, 0, 0, 0);
  twoNames->selection = NameTwentyOneTwentyTwo;
  ztModelNodeD* plain = NewQuad(object_, 0, 0, 0);
  plain->selection = NameEleven;
  NewQuad(object_, 0, 0, 0)->selection = DrawUnnamed;
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    twoNames->body.transform->translation.z = k.twoNamesZ;
    sel_.customName = 0;
    ztSelectionCustom(vp, 32, 32, &sel_);
    EXPECT_EQ(sel_.customName, k.expected);
  }
  // The two-name record nearer and alone: a fixed four-word reading would report 21.
  plain->selection = nullptr;
  twoNames->body.transform->translation.z = 1;
  sel_.customName = 0;
  ztSelectionCustom(vp, 32, 32, &sel_);
  EXPECT_EQ(sel_.customName, 22u);
}

// A selection inside a selection callback would end the running one's selection mode.
TEST_F(SelectionTest, SelectionFromACallbackDoesNothing) {
  g_nestedViewPort = NewViewPort(camera_, scene_);
  NewQuad(object_, 0, 0, 0)->selection = SelectsAgain;
  ztSelectionCustom(g_nestedViewPort, 32, 32, &sel_);
  EXPECT_EQ(sel_.customName, 11u);
  g_nestedViewPort = nullptr;
}

// Custom picking in the second viewport goes through its own rectangle and camera; a
// viewport in no list, or nothing under the point, leaves the result alone.
TEST_F(SelectionTest, CustomPicksThroughTheGivenViewPort) {
  NewViewPort(camera_, scene_, 0);
  ztViewPortD* right = NewViewPort(NewCamera(20, 0), scene_, 64);
  NewQuad(object_, 20, 0, 0)->selection = NameEleven;
  ztRender(engine_, 0);
  const auto viewport = GetInt4(GL_VIEWPORT);
  sel_.customName = 5;
  ztSelectionCustom(right, 96, 32, &sel_);
  EXPECT_EQ(sel_.customName, 11u);
  EXPECT_EQ(GetInt4(GL_VIEWPORT), viewport);
  EXPECT_EQ(GetInt(GL_RENDER_MODE), GL_RENDER);
  sel_.customName = 5;
  ztSelectionCustom(right, 126, 32, &sel_);
  EXPECT_EQ(sel_.customName, 5u);
  ztViewPortD* loose = static_cast<ztViewPortD*>(ztCreateNode(ZT_TYPE_VIEWPORT));
  loose->camera = right->camera;
  loose->scene = scene_;
  ztSelectionCustom(loose, 96, 32, &sel_);
  EXPECT_EQ(sel_.customName, 5u);
  ztSelectionCustom(nullptr, 96, 32, &sel_);
  ztSelectionCustom(right, 96, 32, nullptr);
}

// ---- Hierarchy deeper than the matrix stack -----------------------------------------------

// A chain of 40 nested objects, the first at x = 3: a model at level 20 at x = 0 (it moves
// back by 3), one at the end of the chain and one on the first object at x = 3, drawn after
// the chain. The end of the chain is deeper than the stack allows and is skipped; the rest is
// picked where it is placed.
TEST_F(SelectionTest, ChainDeeperThanTheMatrixStackIsSkippedNotMisplaced) {
  constexpr int kChain = 40;
  NewViewPort(camera_, scene_);
  ztObjectNodeD* first = NewObject(object_, 3);
  ztObjectNodeD* o = first;
  ztModelNodeD* middle = nullptr;
  for (int level = 2; level <= kChain; ++level) {
    o = NewObject(o);
    if (level == 20) middle = NewQuad(o, -3, 0, 0, 1);
  }
  NewQuad(o, 0, 0, 1, 1);  // the end of the chain, nearer than the first object's quad
  ztModelNodeD* onFirst = NewQuad(first, 0, 0, 0, 1);
  // 90 degrees at distance 10: x = 3 is 3/10 of the half-width, 32 + 9.6 pixels.
  ztSelection(42, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, onFirst);
  ztSelection(32, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, middle);
  EXPECT_EQ(TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
}

// A mesh walked first (its selection drawing disables the vertex array after its draw), then a
// nearer triangle strip: the strip is picked, its selection drawing enabling the array itself.
TEST_F(SelectionTest, AStripIsPickedAfterAMeshSelection) {
  NewViewPort(camera_, scene_);
  ztModelNodeD* mesh = NewQuad(object_, 0, 0, 0);
  ztConvertModelNode(mesh, ZT_MODEL_TRIANGLES, 0, nullptr);
  ASSERT_EQ(mesh->modelKind, ZT_MODEL_TRIANGLES);
  ztModelNodeD* m = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztLinkNodes(object_, m);
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(ztNew(ZT_TYPE_TRIANGLE_STRIP));
  const std::array<ztVector3D, 4> square = {{{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}};
  strip->vertexCount = 4;
  strip->vertices = static_cast<ztVector3D*>(ztMalloc(static_cast<int>(sizeof square)));
  std::memcpy(strip->vertices, square.data(), sizeof square);
  ASSERT_EQ(ztLinkNodes(m, strip), ZT_OK);
  ztComputeVertexNormalModelNode(m);  // builds the faces
  ASSERT_EQ(strip->faceCount, 2);
  ztSelection(32, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, m);
  m->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  m->body.transform->translation = {0, 0, -2};  // now behind the mesh
  ztSelection(32, 32, ZT_SELECT_MODEL, &sel_);
  EXPECT_EQ(sel_.model, mesh);
  EXPECT_FALSE(IsEnabled(GL_VERTEX_ARRAY));
}

}  // namespace
