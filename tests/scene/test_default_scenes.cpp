// Default scenes: what the empty world makes for each flag, the fields it sets on the camera,
// the lights and the viewport, the grid of the default 3D scene (counts, order, materials,
// spacing), the 2D scene, and that failures report -100 or -120 and leave nothing behind.
// The engine instances are not current: every node must still enter their own database.
#include "core/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A new engine instance that is not current.
ztEngineD* NewDetachedEngine() {
  ztMemParamsD p;
  ztInitMemParams(&p);
  // The flag is set after ztInitMemParams so that the init call cannot overwrite it.
  p.flags = ZT_MEM_ENGINE_NOT_CURRENT;
  return static_cast<ztEngineD*>(ztNewXt(ZT_TYPE_ENGINE, &p));
}

// An engine instance that is not made current, deleted after the test; the test must leave
// no live allocation behind.
class DefaultSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The baseline is taken before the engine exists, so the comparison in TearDown covers the
    // engine itself as well as everything a test builds in it.
    before_ = orvex::LiveAllocationCount();
    engine = NewDetachedEngine();
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override {
    // Zero disarms a pending allocation failure, which keeps one test's setting from reaching the
    // next.
    orvex::FailAllocationAfter(0);
    // The tests never delete the nodes they build. Deleting the engine has to take its database
    // with it, otherwise the live count stays above the baseline.
    ztDelete(ZT_TYPE_ENGINE, engine);
    EXPECT_EQ(orvex::LiveAllocationCount(), before_);
  }

  // The database list of a type code.
  const ztResourceListD& List(int type) const { return engine->database->lists[ztResourceListIndex(type)]; }
  // The models of the grid, in creation order.
  std::vector<ztModelNodeD*> Models(const ztObjectNodeD* object) const {
    // Follows the object's sibling chain, so index i in the result is the i-th model linked. The
    // grid test depends on that to turn an index into a position.
    std::vector<ztModelNodeD*> models;
    for (ztModelNodeD* m = object->models.first; m != nullptr; m = m->next) models.push_back(m);
    return models;
  }

  ztEngineD* engine = nullptr;
  // Live allocations before SetUp made the engine.
  long before_ = 0;
};

// Expects four floats to equal r, g, b, a.
void ExpectColour(const float* c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c[0], r);
  EXPECT_FLOAT_EQ(c[1], g);
  EXPECT_FLOAT_EQ(c[2], b);
  EXPECT_FLOAT_EQ(c[3], a);
}

// ---- The empty world, flag by flag --------------------------------------------------------

struct EmptyWorldCase {
  // Passed to ztCreateEmptyWorld as a uint8_t, so a row's value has to fit in eight bits.
  unsigned flags;
  bool scene, camera, firstLight, secondLight, viewport;
  // A suppressed light has 0 here, but that value is not compared with anything.
  int firstFrame, secondFrame;  // frames of the lights that exist
};

// Each of the seven low bits is tried alone, then in combination. Bits 1 and 2 drop the first and
// second light, 4 and 8 change that light's frame from 2 to 1, and 16, 32 and 64 drop the camera,
// the scene and the viewport. So 19 = 16 + 2 + 1 leaves the scene and the viewport, and 127 leaves
// the world alone.
const EmptyWorldCase kEmptyWorldCases[] = {
    {0, true, true, true, true, true, 2, 2},
    {1, true, true, false, true, true, 0, 2},
    {2, true, true, true, false, true, 2, 0},
    {4, true, true, true, true, true, 1, 2},
    {8, true, true, true, true, true, 2, 1},
    {16, true, false, true, true, true, 2, 2},
    {32, false, true, true, true, true, 2, 2},
    {64, true, true, true, true, false, 2, 2},
    {19, true, false, false, false, true, 0, 0},
    {127, false, false, false, false, false, 0, 0},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one DefaultSceneTest already has.
class EmptyWorldFlagsTest : public DefaultSceneTest, public ::testing::WithParamInterface<EmptyWorldCase> {};

// Compares three views of one call for each row: the result record, the counts in the instance's
// own database, and the links between the nodes. A node that entered another database would show
// up as a wrong list count.
TEST_P(EmptyWorldFlagsTest, MakesWhatTheFlagsDoNotSuppress) {
  const EmptyWorldCase& c = GetParam();
  ztDefaultSceneResD r;
  ztInitDefaultScene3DRes(&r);
  ASSERT_EQ(ztCreateEmptyWorld(engine, static_cast<uint8_t>(c.flags), &r), ZT_OK);

  ASSERT_NE(r.world, nullptr);
  EXPECT_EQ(engine->world, r.world);
  EXPECT_EQ(r.scene != nullptr, c.scene);
  EXPECT_EQ(r.camera != nullptr, c.camera);
  EXPECT_EQ(r.firstLight != nullptr, c.firstLight);
  EXPECT_EQ(r.secondLight != nullptr, c.secondLight);
  EXPECT_EQ(r.viewport != nullptr, c.viewport);
  // The object and the two materials belong to the 3D grid scene, so an empty world leaves these
  // entries null whatever the flags are.
  EXPECT_EQ(r.object, nullptr);
  EXPECT_EQ(r.firstMaterial, nullptr);
  EXPECT_EQ(r.secondMaterial, nullptr);

  // Everything made is in this instance's database and linked where it belongs.
  EXPECT_EQ(List(ZT_TYPE_WORLD).count, 1);
  EXPECT_EQ(List(ZT_TYPE_SCENE_NODE).count, c.scene ? 1 : 0);
  EXPECT_EQ(List(ZT_TYPE_CAMERA).count, c.camera ? 1 : 0);
  EXPECT_EQ(List(ZT_TYPE_LIGHT).count, (c.firstLight ? 1 : 0) + (c.secondLight ? 1 : 0));
  EXPECT_EQ(List(ZT_TYPE_VIEWPORT).count, c.viewport ? 1 : 0);
  // This also holds for a suppressed scene, since the list head and the record entry are then both
  // null. The active camera check below works the same way.
  EXPECT_EQ(r.world->scenes.first, r.scene);
  EXPECT_EQ(r.world->cameras.count, c.camera ? 1 : 0);
  EXPECT_EQ(r.world->cameras.active, r.camera);
  EXPECT_EQ(r.world->lights.count, List(ZT_TYPE_LIGHT).count);
  // The second light moves to the head of the list when the first is suppressed. With both
  // suppressed, the expected head is the null secondLight.
  EXPECT_EQ(r.world->lights.first, c.firstLight ? r.firstLight : r.secondLight);
  if (c.firstLight) {
    EXPECT_EQ(r.firstLight->frame, c.firstFrame);
  }
  if (c.secondLight) {
    EXPECT_EQ(r.secondLight->frame, c.secondFrame);
  }
  EXPECT_EQ(engine->viewports.count, c.viewport ? 1 : 0);
  if (c.viewport) {
    EXPECT_EQ(engine->viewports.first, r.viewport);
    EXPECT_EQ(r.viewport->owningList, &engine->viewports);
    // A viewport made without a camera or a scene carries null there: the row with flag 16 expects
    // a null camera and the row with 32 a null scene.
    EXPECT_EQ(r.viewport->camera, r.camera);
    EXPECT_EQ(r.viewport->scene, r.scene);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, EmptyWorldFlagsTest, ::testing::ValuesIn(kEmptyWorldCases),
                         [](const ::testing::TestParamInfo<EmptyWorldCase>& info) {
                           // Gives names such as flags19. GoogleTest requires parameter names to
                           // be unique and made of letters, digits and underscores, so two rows
                           // must not share a flags value.
                           return "flags" + std::to_string(info.param.flags);
                         });

TEST_F(DefaultSceneTest, EmptyWorldSetsUpCameraLightsAndViewport) {
  // The window size goes in before the world is made, because the viewport's pixel size checked at
  // the end is derived from it.
  ztSetWindowsMainCoord(&engine->viewports, 640, 480);
  ztDefaultSceneResD r;
  ASSERT_EQ(ztCreateEmptyWorld(engine, 0, &r), ZT_OK);

  EXPECT_FLOAT_EQ(r.camera->eye.z, 100.0f);
  // eye and realEye have to start out equal; the grid scene later moves the eye away from 100.
  EXPECT_FLOAT_EQ(r.camera->realEye.z, 100.0f);
  EXPECT_EQ(r.camera->navigationMode, ZT_NAV_EXAMINE);
  EXPECT_EQ(r.camera->limitFlags, 0u);
  EXPECT_FLOAT_EQ(r.camera->fieldOfView, 90.0f);

  const ztLightD* first = r.firstLight;
  EXPECT_FLOAT_EQ(first->position.x, -350.0f);
  EXPECT_FLOAT_EQ(first->position.y, 350.0f);
  EXPECT_FLOAT_EQ(first->position.z, 350.0f);
  EXPECT_FLOAT_EQ(first->kind, ZT_LIGHT_POINT);
  EXPECT_EQ(first->enabled, 1);
  ExpectColour(first->colors.diffuse, 0.6f, 0.6f, 0.6f, 1.0f);
  ExpectColour(first->colors.ambient, 0.2f, 0.2f, 0.2f, 1.0f);
  ExpectColour(first->colors.specular, 0.9f, 0.9f, 0.9f, 1.0f);

  const ztLightD* second = r.secondLight;
  EXPECT_FLOAT_EQ(second->position.x, 300.0f);
  EXPECT_FLOAT_EQ(second->position.y, -300.0f);
  EXPECT_FLOAT_EQ(second->position.z, 0.0f);
  EXPECT_FLOAT_EQ(second->kind, ZT_LIGHT_POINT);
  EXPECT_EQ(second->enabled, 1);
  ExpectColour(second->colors.diffuse, 0.4f, 0.4f, 0.4f, 1.0f);
  ExpectColour(second->colors.ambient, 0.1f, 0.1f, 0.1f, 1.0f);
  ExpectColour(second->colors.specular, 0.9f, 0.9f, 0.9f, 1.0f);

  // The viewport's pixels come from 100 percent of the main window (the single-precision
  // percent factor truncates one pixel off); the world draws with this instance's material.
  EXPECT_EQ(r.viewport->x, 0);
  EXPECT_EQ(r.viewport->y, 0);
  EXPECT_NEAR(r.viewport->width, 640, 1);
  EXPECT_NEAR(r.viewport->height, 480, 1);
  // An empty world makes no material of its own, so entry 0 is the default material that came with
  // the engine.
  EXPECT_EQ(r.world->material, List(ZT_TYPE_MATERIAL).entries[0]);
}

// First asks to keep a world while the engine has none, which must fail without adding a node,
// then repeats the request with a world present, which must reuse it.
TEST_F(DefaultSceneTest, KeepingTheWorldNeedsOne) {
  ztDefaultSceneResD r;
  r.world = reinterpret_cast<ztWorldD*>(&r);  // stale content must not survive
  const int total = engine->database->total;
  EXPECT_EQ(ztCreateEmptyWorld(engine, ZT_EMPTY_WORLD_KEEP_WORLD, &r), ZT_ERR_ALLOC);
  EXPECT_EQ(engine->database->total, total);
  EXPECT_EQ(r.world, nullptr);

  ztDefaultSceneResD first;
  ASSERT_EQ(ztCreateEmptyWorld(engine, 0, &first), ZT_OK);
  ASSERT_EQ(ztCreateEmptyWorld(engine, ZT_EMPTY_WORLD_KEEP_WORLD, &r), ZT_OK);
  // The kept world gains a second scene and the engine a second viewport; nothing from the first
  // call is replaced. The active camera, however, switches to the newest one.
  EXPECT_EQ(r.world, first.world);
  EXPECT_EQ(List(ZT_TYPE_WORLD).count, 1);
  EXPECT_EQ(first.world->scenes.count, 2);
  EXPECT_EQ(first.world->cameras.active, r.camera);
  EXPECT_EQ(engine->viewports.count, 2);
}

TEST_F(DefaultSceneTest, NullArgumentsAreRefused) {
  ztDefaultSceneResD r;
  EXPECT_EQ(ztCreateEmptyWorld(nullptr, 0, &r), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztCreateDefaultScene3D(nullptr, 1, 1.0f, 0, &r), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztCreateDefaultScene2D(nullptr), ZT_ERR_INVALID_ARG);
  ztInitDefaultScene3DRes(nullptr);
  // None of the refused calls may have added a node to an engine that was not even passed to them.
  EXPECT_EQ(engine->database->total, 1);  // the default material only
}

// The viewport shows the world's only scene with a null camera, so code that walks the viewports
// has to accept a viewport without one.
TEST_F(DefaultSceneTest, TwoDimensionalSceneHasNoCameraAndNoLights) {
  ASSERT_EQ(ztCreateDefaultScene2D(engine), ZT_OK);
  ASSERT_NE(engine->world, nullptr);
  EXPECT_EQ(engine->world->scenes.count, 1);
  EXPECT_EQ(engine->world->cameras.count, 0);
  EXPECT_EQ(engine->world->lights.count, 0);
  ASSERT_EQ(engine->viewports.count, 1);
  EXPECT_EQ(engine->viewports.first->camera, nullptr);
  EXPECT_EQ(engine->viewports.first->scene, engine->world->scenes.first);
}

// ---- The default 3D scene -----------------------------------------------------------------

TEST_F(DefaultSceneTest, GridOfThreeByThreeByThreeBoxes) {
  ztDefaultSceneResD r;
  // With n = 1 and spacing 1 the centres run from -10 to 10 in steps of 10 on each axis, which
  // gives 3 * 3 * 3 = 27 boxes.
  ASSERT_EQ(ztCreateDefaultScene3D(engine, 1, 1.0f, 0, &r), ZT_OK);
  ASSERT_NE(r.object, nullptr);
  EXPECT_EQ(r.object->parentScene, r.scene);
  EXPECT_EQ(r.scene->objects.first, r.object);
  EXPECT_EQ(List(ZT_TYPE_OBJECT_NODE).count, 1);
  EXPECT_EQ(List(ZT_TYPE_MATERIAL).count, 3);  // the default one and the two of the scene

  const std::vector<ztModelNodeD*> models = Models(r.object);
  ASSERT_EQ(models.size(), 27u);
  EXPECT_EQ(List(ZT_TYPE_MODEL_NODE).count, 27);
  const float axis[] = {-10.0f, 0.0f, 10.0f};
  for (int i = 0; i < 27; ++i) {
    SCOPED_TRACE(i);
    const ztModelNodeD* m = models[i];
    ASSERT_NE(m->body.transform, nullptr);
    // x changes slowest and z fastest, so i = 9 * ix + 3 * iy + iz. For i = 14: 14 / 9 = 1 gives x
    // = 0, 14 / 3 % 3 = 1 gives y = 0, and 14 % 3 = 2 gives z = 10.
    EXPECT_FLOAT_EQ(m->body.transform->translation.x, axis[i / 9]);
    EXPECT_FLOAT_EQ(m->body.transform->translation.y, axis[i / 3 % 3]);
    EXPECT_FLOAT_EQ(m->body.transform->translation.z, axis[i % 3]);
    EXPECT_FLOAT_EQ(m->body.transform->rotation.y, 0.0f);
    EXPECT_FLOAT_EQ(m->body.transform->scale.x, 1.0f);
    // Materials alternate along the creation order, not per row. As 27 is odd, the first material
    // gets 14 boxes and the second 13.
    EXPECT_EQ(m->body.material, i % 2 == 0 ? r.firstMaterial : r.secondMaterial);
    ASSERT_EQ(m->modelKind, ZT_MODEL_TRIANGLES_INDEP);
    const auto* box = static_cast<const ztTrianglesIndepD*>(m->content);
    // The corners are shared between faces: 8 vertices serve 6 sides of 2 triangles each.
    EXPECT_EQ(box->vertexCount, 8);
    EXPECT_EQ(box->faceCount, 12);
    EXPECT_EQ(box->groups.count, 1);
    EXPECT_FLOAT_EQ(box->vertices[0].x, 5.0f);             // side 10 about the model's origin
    EXPECT_FLOAT_EQ(box->faces[0].cornerTexCoords[0].x, 1.0f);  // with texture coordinates
  }

  // Bounds are taken without the transforms: one box, and the camera looks at it.
  EXPECT_FLOAT_EQ(r.world->bounds.min.x, -5.0f);
  EXPECT_FLOAT_EQ(r.world->bounds.max.z, 5.0f);
  // Half the diagonal of a cube reaching 5 from its centre: sqrt(25 + 25 + 25), about 8.66.
  EXPECT_FLOAT_EQ(r.world->sphere.radius, std::sqrt(75.0f));
  EXPECT_FLOAT_EQ(r.camera->target.z, 0.0f);
  EXPECT_FLOAT_EQ(r.camera->eye.x, 0.0f);
  // About 9.09. The distance follows the untransformed box of side 10, although the outer boxes of
  // the grid reach 15 from the origin.
  EXPECT_FLOAT_EQ(r.camera->eye.z, 10.0f / 1.1f);
}

// The two passes differ in more than colour: the first has blend factors 1 and 1 with
// keepDepthMask set, the second has factors 0 and 0, and their front flags differ only in the bit
// 0x800.
TEST_F(DefaultSceneTest, TheTwoMaterials) {
  ztDefaultSceneResD r;
  ASSERT_EQ(ztCreateDefaultScene3D(engine, 1, 1.0f, 0, &r), ZT_OK);
  ASSERT_EQ(r.firstMaterial->passes.count, 1);
  const ztOsrD* blue = r.firstMaterial->passes.first;
  ExpectColour(blue->colors.diffuse, 0.3f, 0.3f, 1.0f, 1.0f);
  ExpectColour(blue->colors.specular, 0.0f, 0.0f, 0.0f, 1.0f);
  ExpectColour(blue->colors.ambient, 0.1f, 0.1f, 0.1f, 1.0f);
  EXPECT_EQ(blue->frontFlags, 0x928u);
  EXPECT_EQ(blue->backFlags, 0x28u);
  EXPECT_EQ(blue->blend.sourceFactor, 1u);
  EXPECT_EQ(blue->blend.destinationFactor, 1u);
  EXPECT_EQ(blue->blend.keepDepthMask, 1);

  ASSERT_EQ(r.secondMaterial->passes.count, 1);
  const ztOsrD* white = r.secondMaterial->passes.first;
  ExpectColour(white->colors.diffuse, 1.0f, 1.0f, 1.0f, 1.0f);
  ExpectColour(white->colors.specular, 1.0f, 1.0f, 1.0f, 1.0f);
  ExpectColour(white->colors.ambient, 0.1f, 0.1f, 0.1f, 1.0f);
  EXPECT_EQ(white->frontFlags, 0x128u);
  EXPECT_EQ(white->blend.sourceFactor, 0u);
  EXPECT_EQ(white->blend.destinationFactor, 0u);
}

struct GridCase {
  const char* name;
  int n;
  float spacing;
  int models;
  // Read only when models is above 1, so the other rows leave it empty.
  ztVector3D second;  // translation of the second model, when there is one
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Centres run from -10 * n to 10 * n in steps of 10 * spacing, and a spacing below a tenth gives a
// step of 1: 21 places per axis for n = 1. Spacing 2 steps by 20 and meets only -10 and 10, hence
// 8 boxes. In the last row a step of 1 is lost when added to -1e8 in single precision, so the loop
// has to notice that it no longer advances.
const GridCase kGridCases[] = {
    {"spacing_zero_steps_by_one", 1, 0.0f, 21 * 21 * 21, {-10, -10, -9}},
    {"spacing_below_tenth_steps_by_one", 1, 0.05f, 21 * 21 * 21, {-10, -10, -9}},
    {"spacing_two_skips_the_centre", 1, 2.0f, 8, {-10, -10, 10}},
    {"five_per_axis", 2, 1.0f, 125, {-20, -20, -10}},
    {"n_zero_makes_no_model", 0, 1.0f, 0, {}},
    {"n_negative_makes_no_model", -1, 1.0f, 0, {}},
    {"nan_spacing_makes_one_box", 1, kNaN, 1, {}},
    {"step_too_small_to_advance_stops", 10000000, 0.1f, 1, {}},
};

class GridTest : public DefaultSceneTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, BoxCountAndOrder) {
  const GridCase& c = GetParam();
  ztDefaultSceneResD r;
  ASSERT_EQ(ztCreateDefaultScene3D(engine, c.n, c.spacing, 0, &r), ZT_OK);
  ASSERT_NE(r.object, nullptr);
  EXPECT_EQ(r.object->models.count, c.models);
  EXPECT_EQ(List(ZT_TYPE_MODEL_NODE).count, c.models);
  if (c.models > 1) {
    // The second model is one step along z from the first, so its translation shows both the start
    // of the range and the step size.
    const ztTransformD* t = r.object->models.first->next->body.transform;
    EXPECT_FLOAT_EQ(t->translation.x, c.second.x);
    EXPECT_FLOAT_EQ(t->translation.y, c.second.y);
    EXPECT_FLOAT_EQ(t->translation.z, c.second.z);
  }
  // The camera is placed on the bounds even without a box: the eye leaves its first place.
  EXPECT_NE(r.camera->eye.z, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Grids, GridTest, ::testing::ValuesIn(kGridCases),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

// The grid is built even with nowhere to link it. The object is still in the database, which is
// how deleting the engine can find and release it.
TEST_F(DefaultSceneTest, WithoutSceneTheObjectStaysUnlinked) {
  ztDefaultSceneResD r;
  ASSERT_EQ(ztCreateDefaultScene3D(engine, 1, 1.0f, ZT_EMPTY_WORLD_NO_SCENE | ZT_EMPTY_WORLD_NO_CAMERA, &r), ZT_OK);
  EXPECT_EQ(r.scene, nullptr);
  EXPECT_EQ(r.camera, nullptr);
  ASSERT_NE(r.object, nullptr);
  EXPECT_EQ(r.object->parentScene, nullptr);
  EXPECT_EQ(r.object->models.count, 27);
  EXPECT_EQ(List(ZT_TYPE_OBJECT_NODE).count, 1);
}

// With no record to return the scene through, the test finds the object by walking from
// engine->world, and the camera is still framed as in the test with a record.
TEST_F(DefaultSceneTest, WithoutResultRecordTheGridGoesUnderTheFirstScene) {
  ASSERT_EQ(ztCreateDefaultScene3D(engine, 1, 1.0f, 0, nullptr), ZT_OK);
  const ztSceneNodeD* scene = engine->world->scenes.first;
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->objects.count, 1);
  EXPECT_EQ(scene->objects.first->models.count, 27);
  EXPECT_FLOAT_EQ(engine->world->cameras.first->eye.z, 10.0f / 1.1f);
}

// ---- Allocation failures ------------------------------------------------------------------

// Counts the allocations of one undisturbed build (growth of the database lists included), then makes each of them fail in turn:
// every attempt reports 1 or -120, whatever it reports made is in the database, and deleting
// the instance leaves nothing behind.
template <class Build>
void EveryAllocationFails(Build build) {
  const long before = orvex::LiveAllocationCount();
  ztEngineD* engine = NewDetachedEngine();
  ASSERT_NE(engine, nullptr);
  ztDefaultSceneResD r;
  // Counted from after the engine is made, so that only allocations of the build itself are
  // numbered.
  const long start = orvex::TotalAllocationCount();
  ASSERT_EQ(build(engine, &r), ZT_OK);
  const long allocations = orvex::TotalAllocationCount() - start;
  ztDelete(ZT_TYPE_ENGINE, engine);
  // k counts from 1 because 0 means no failure. The engine is created before the failure is armed,
  // so the k-th allocation falls inside the build.
  for (long k = 1; k <= allocations; ++k) {
    engine = NewDetachedEngine();
    ASSERT_NE(engine, nullptr);
    orvex::FailAllocationAfter(k);
    const int result = build(engine, &r);
    orvex::FailAllocationAfter(0);
    // Success is accepted too, since a build may get by without the allocation that failed.
    EXPECT_TRUE(result == ZT_OK || result == ZT_ERR_ALLOC) << "allocation " << k << " failing gave " << result;
    // r is reused from round to round and its old nodes are already deleted, so the build has to
    // reset the entries even when it fails. A stale pointer would be examined here as if it were
    // new.
    void* const made[] = {r.world, r.scene, r.object, r.viewport, r.firstLight, r.secondLight, r.camera,
                          r.firstMaterial, r.secondMaterial};
    for (void* node : made) {
      if (node != nullptr) {
        EXPECT_GE(orvex::RecordSlot(node), 0) << "allocation " << k;
      }
    }
    ztDelete(ZT_TYPE_ENGINE, engine);
    // An assertion, not an expectation: the baseline is shared by all rounds, so one leak would
    // make every later k fail as well.
    ASSERT_EQ(orvex::LiveAllocationCount(), before) << "allocation " << k;
  }
}

// Uses plain TEST because the helper creates and deletes its own engines and does its own leak
// count.
TEST(DefaultSceneAllocationTest, EmptyWorldReleasesOrKeepsEverything) {
  EveryAllocationFails([](ztEngineD* e, ztDefaultSceneResD* r) { return ztCreateEmptyWorld(e, 0, r); });
}

// n = 2 makes 125 boxes, so failures also strike in the middle of a partly built grid.
TEST(DefaultSceneAllocationTest, DefaultSceneReleasesOrKeepsEverything) {
  EveryAllocationFails([](ztEngineD* e, ztDefaultSceneResD* r) { return ztCreateDefaultScene3D(e, 2, 1.0f, 0, r); });
}

}  // namespace
