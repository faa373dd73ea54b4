// Real geometry edits and vertex normals over a hierarchy: each form reaches exactly the
// models below its node, each kind does what its leaf does (a mesh does not rotate), and
// transforms, bounds and the buffers-stale flag stay as they were.
#include "core/node_depth.h"
#include "geometry/geometry.h"
#include "scene_fixtures.h"

#include <functional>

namespace {

using scene_test::Hierarchy;
using scene_test::PositionsOf;

// world -> scene A -> object -> {child object -> indep model, mesh model}; scene B -> object
// -> indep model. Every model holds the single position (1, 2, 3).
class EditTest : public scene_test::HierarchyTest {
 protected:
  // Builds the tree top down, since each builder call links the new node to a parent that must
  // already exist. The nodes belong to the builder, which the base fixture deletes before its leak
  // check, so nothing here needs freeing.
  void SetUp() override {
    HierarchyTest::SetUp();
    Hierarchy& h = Tree();
    world = h.World();
    sceneA = h.Scene(world);
    sceneB = h.Scene(world);
    object = h.Object(sceneA);
    child = h.Object(object);
    indepInChild = h.IndepModel(child, {{1, 2, 3}});
    meshInObject = h.MeshModel(object, {{1, 2, 3}});
    indepInB = h.IndepModel(h.Object(sceneB), {{1, 2, 3}});
  }
  // Fixes the order that the reaches arrays of both case tables follow: 0 and 1 lie under scene A,
  // 2 under scene B. The index must stay within 0 to 2, as it is not checked.
  ztModelNodeD* Models(int i) const {
    ztModelNodeD* all[] = {indepInChild, meshInObject, indepInB};
    return all[i];
  }

 public:
  // Public because the lambdas in the case tables are not members of the fixture and reach these
  // nodes through an EditTest reference.
  ztWorldD* world = nullptr;
  ztSceneNodeD* sceneA = nullptr;
  ztSceneNodeD* sceneB = nullptr;
  ztObjectNodeD* object = nullptr;
  ztObjectNodeD* child = nullptr;
  ztModelNodeD* indepInChild = nullptr;
  ztModelNodeD* meshInObject = nullptr;
  ztModelNodeD* indepInB = nullptr;
};

// Added to the common start (1, 2, 3) this gives the (11, 22, 33) of the move rows.
const ztVector3D kOffset = {10, 20, 30};
// Three different factors, one of them negative, so that swapped axes or a lost sign would show:
// (1, 2, 3) becomes (2, -2, 1.5).
const ztVector3D kFactors = {2, -1, 0.5f};
// Angles are in degrees. A quarter turn about z takes (x, y) to (-y, x), so (1, 2, 3) becomes (-2,
// 1, 3).
const ztVector3D kQuarterTurnZ = {0, 0, 90};

struct EditCase {
  const char* name;
  std::function<void(EditTest&)> run;
  bool reaches[3];       // indepInChild, meshInObject, indepInB
  ztVector3D expected;   // the new position where reached (a mesh does not rotate)
  // Also true in the move and scale rows, where it only says that a reached mesh changes just as
  // independent triangles do.
  bool meshRotates;      // false: a reached mesh keeps (1, 2, 3)
};

const EditCase kEdits[] = {
    {"move world", [](EditTest& t) { ztRealMoveWorld(t.world, &kOffset); }, {true, true, true}, {11, 22, 33}, true},
    {"move scene", [](EditTest& t) { ztRealMoveSceneNode(t.sceneA, &kOffset); }, {true, true, false}, {11, 22, 33},
     true},
    {"move object", [](EditTest& t) { ztRealMoveObjectNode(t.child, &kOffset); }, {true, false, false},
     {11, 22, 33}, true},
    {"move model", [](EditTest& t) { ztRealMoveModelNode(t.meshInObject, &kOffset); }, {false, true, false},
     {11, 22, 33}, true},
    {"scale world", [](EditTest& t) { ztRealScaleWorld(t.world, &kFactors); }, {true, true, true}, {2, -2, 1.5f},
     true},
    {"scale object", [](EditTest& t) { ztRealScaleObjectNode(t.object, &kFactors); }, {true, true, false},
     {2, -2, 1.5f}, true},
    {"scale model", [](EditTest& t) { ztRealScaleModelNode(t.indepInB, &kFactors); }, {false, false, true},
     {2, -2, 1.5f}, true},
    {"rotate world", [](EditTest& t) { ztRealRotateWorld(t.world, &kQuarterTurnZ); }, {true, true, true},
     {-2, 1, 3}, false},
    {"rotate scene", [](EditTest& t) { ztRealRotateSceneNode(t.sceneB, &kQuarterTurnZ); }, {false, false, true},
     {-2, 1, 3}, false},
    {"rotate object", [](EditTest& t) { ztRealRotateObjectNode(t.object, &kQuarterTurnZ); }, {true, true, false},
     {-2, 1, 3}, false},
    {"rotate model", [](EditTest& t) { ztRealRotateModelNode(t.indepInChild, &kQuarterTurnZ); },
     {true, false, false}, {-2, 1, 3}, false},
};

// Every row runs on the same tree, so the outcome must not depend on the rows before it. All three
// models are checked each time, which catches an edit that spreads too far as well as one that
// falls short.
TEST_F(EditTest, EachFormReachesTheModelsBelowItsNode) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.name);
    // Undoes the previous row, as each expected value is worked out from (1, 2, 3). PositionsOf
    // returns a const pointer, hence the cast; one assignment is enough because each model has a
    // single vertex.
    for (int i = 0; i < 3; ++i) *const_cast<ztVector3D*>(PositionsOf(Models(i))) = ztVector3D{1, 2, 3};
    c.run(*this);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const ztVector3D& p = PositionsOf(Models(i))[0];
      // For "rotate object", model 0 is reached and holds independent triangles, so it must turn;
      // model 1 is reached but is a mesh, so it must stay; model 2 is not reached at all.
      bool changes = c.reaches[i] && (c.meshRotates || Models(i)->modelKind != ZT_MODEL_TRIANGLES);
      if (changes) {
        // The tolerance leaves room for rotation, where the single-precision cosine of 90 degrees
        // need not come out as exactly zero.
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
      } else {
        EXPECT_VEC3(p, 1, 2, 3);
      }
    }
  }
}

// Tries null vectors on real nodes first, then null nodes with real vectors, then the calls that
// take only a node. Getting to the last line shows that each call returned, and the loop there
// that no position moved.
TEST_F(EditTest, NullVectorsAndNodesChangeNothing) {
  ztRealMoveWorld(world, nullptr);
  ztRealMoveModelNode(indepInB, nullptr);
  ztRealScaleWorld(world, nullptr);
  ztRealScaleObjectNode(object, nullptr);
  ztRealScaleModelNode(meshInObject, nullptr);
  ztRealRotateWorld(world, nullptr);
  ztRealRotateModelNode(indepInChild, nullptr);
  ztRealMoveWorld(nullptr, &kOffset);
  ztRealMoveSceneNode(nullptr, &kOffset);
  ztRealMoveObjectNode(nullptr, &kOffset);
  ztRealMoveModelNode(nullptr, &kOffset);
  ztRealScaleWorld(nullptr, &kFactors);
  ztRealScaleObjectNode(nullptr, &kFactors);
  ztRealScaleModelNode(nullptr, &kFactors);
  ztRealRotateWorld(nullptr, &kQuarterTurnZ);
  ztRealRotateSceneNode(nullptr, &kQuarterTurnZ);
  ztRealRotateObjectNode(nullptr, &kQuarterTurnZ);
  ztRealRotateModelNode(nullptr, &kQuarterTurnZ);
  ztRealCenterWorld(nullptr);
  ztRealCenterSceneNode(nullptr);
  ztRealCenterObjectNode(nullptr);
  ztRealCenterModelNode(nullptr);
  ztComputeVertexNormalWorld(nullptr);
  ztComputeVertexNormalSceneNode(nullptr);
  ztComputeVertexNormalObjectNode(nullptr);
  ztComputeVertexNormalModelNode(nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_VEC3(PositionsOf(Models(i))[0], 1, 2, 3);
}

// The positions change under the transform and the stored bounds; the buffers uploaded from
// the old positions are marked stale.
TEST_F(EditTest, EditsLeaveTransformsAndBoundsAloneAndMarkBuffersStale) {
  meshInObject->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  // Cleared first, so that the 1 expected at the end can only come from the calls below.
  meshInObject->body.buffersStale = 0;
  // Stores bounds for the mesh at (1, 2, 3). The two edits then carry it to (11, 22, 33) and on to
  // (22, -22, 16.5), so bounds recomputed along the way would differ from the saved copy.
  ztComputeBoundingWorld(world, ZT_BOUNDING_BOUNDS);
  ztBoundsD before = meshInObject->body.bounds;
  ztRealMoveWorld(world, &kOffset);
  ztRealScaleWorld(world, &kFactors);
  EXPECT_EQ(std::memcmp(&meshInObject->body.bounds, &before, sizeof before), 0);
  EXPECT_VEC3(meshInObject->body.transform->translation, 0, 0, 0);
  EXPECT_VEC3(meshInObject->body.transform->scale, 1, 1, 1);
  EXPECT_EQ(meshInObject->body.buffersStale, 1);
}

TEST_F(EditTest, CentreMovesByTheStoredCentreEachTime) {
  // Separates the two scenes so that the world's centre is no model's own centre. If each model
  // were moved by its own centre, both would land on the origin and the checks below would fail.
  ztRealMoveModelNode(indepInB, &kOffset);  // scene B's model now at (11, 22, 33)
  ztComputeBoundingWorld(world, ZT_BOUNDING_BOUNDS);
  // Scene centres (1, 2, 3) and (11, 22, 33): the world's centre is their mean (6, 12, 18).
  EXPECT_VEC3(world->bounds.center, 6, 12, 18);
  ztRealCenterWorld(world);
  // Centring subtracts the stored centre: (1, 2, 3) less (6, 12, 18) is (-5, -10, -15), and (11,
  // 22, 33) less the same is (5, 10, 15).
  EXPECT_VEC3(PositionsOf(indepInChild)[0], -5, -10, -15);
  EXPECT_VEC3(PositionsOf(indepInB)[0], 5, 10, 15);
  ztRealCenterWorld(world);  // the bounds were not recomputed: the same move again
  // The same centre is taken off again: -5 - 6 = -11, -10 - 12 = -22 and -15 - 18 = -33. Callers
  // who want a second call to have no effect must recompute the bounds in between.
  EXPECT_VEC3(PositionsOf(indepInChild)[0], -11, -22, -33);
  EXPECT_VEC3(world->bounds.center, 6, 12, 18);
}

struct CentreCase {
  const char* name;
  std::function<void(EditTest&)> run;
  bool reaches[3];
};

// The object row starts at the child object, so the mesh, which hangs from the parent object, must
// stay where it is.
const CentreCase kCentres[] = {
    {"scene", [](EditTest& t) { ztRealCenterSceneNode(t.sceneA); }, {true, true, false}},
    {"object", [](EditTest& t) { ztRealCenterObjectNode(t.child); }, {true, false, false}},
    {"model", [](EditTest& t) { ztRealCenterModelNode(t.meshInObject); }, {false, true, false}},
};

TEST_F(EditTest, CentreFormsUseTheirOwnNodesCentre) {
  for (const CentreCase& c : kCentres) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) *const_cast<ztVector3D*>(PositionsOf(Models(i))) = ztVector3D{1, 2, 3};
    // Has to run before the centring call, which reads stored bounds and does not compute them; on
    // the first row no earlier call has filled them in.
    ztComputeBoundingWorld(world, ZT_BOUNDING_BOUNDS);  // every centre is (1, 2, 3)
    c.run(*this);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      if (c.reaches[i]) {
        EXPECT_VEC3(PositionsOf(Models(i))[0], 0, 0, 0);
      } else {
        EXPECT_VEC3(PositionsOf(Models(i))[0], 1, 2, 3);
      }
    }
  }
}

TEST_F(EditTest, KindsWithoutLeavesAcceptEveryEdit) {
  // Linked under the same object as the mesh, so the world-wide calls below meet them in the
  // middle of an ordinary walk.
  ztModelNodeD* kinds[] = {Tree().Model(object), Tree().Model(object), Tree().Model(object)};
  kinds[0]->modelKind = ZT_MODEL_NOTHING_1300;
  kinds[1]->modelKind = ZT_MODEL_HOST;
  kinds[1]->content = this;  // host content is never touched
  kinds[2]->modelKind = ZT_MODEL_TRIANGLES_INDEP;  // kind set, no content
  ztRealMoveWorld(world, &kOffset);
  ztRealScaleWorld(world, &kFactors);
  ztRealRotateWorld(world, &kQuarterTurnZ);
  ztComputeVertexNormalWorld(world);
  ztComputeBoundingWorld(world, ZT_BOUNDING_ALL);
  // Takes the fixture's own address out of the model again before the builder deletes that model
  // at tear-down.
  kinds[1]->content = nullptr;
  kinds[1]->modelKind = ZT_MODEL_NONE;
  // An edit must not create content for a model that has none.
  EXPECT_EQ(kinds[2]->content, nullptr);
}

TEST_F(EditTest, VertexNormalsReachEveryModelByKind) {
  // One triangle in the xy plane under each model, counter-clockwise from +z.
  auto addTriangle = [](ztModelNodeD* m) {
    // The kind decides which type the content pointer may be cast to. A mesh has one flat index
    // array with three entries per face and keeps its normals per vertex; independent triangles
    // keep corners and normals inside each face.
    if (m->modelKind == ZT_MODEL_TRIANGLES) {
      ztTrianglesD* mesh = static_cast<ztTrianglesD*>(m->content);
      // Releases the single position from the set-up before the pointer is overwritten, as the
      // leak check would otherwise find it.
      ztFree(mesh->vertices);
      mesh->vertices = scene_test::CopyPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
      mesh->vertexCount = 3;
      mesh->faces = static_cast<unsigned*>(ztMalloc(3 * sizeof(unsigned)));
      // With this order the edges are (1, 0, 0) and (0, 1, 0), and their cross product is (0, 0,
      // 1), the normal expected below.
      mesh->faces[0] = 0, mesh->faces[1] = 1, mesh->faces[2] = 2;
      mesh->faceCount = 1;
      return;
    }
    ztTrianglesIndepD* r = static_cast<ztTrianglesIndepD*>(m->content);
    ztFree(r->vertices);
    r->vertices = scene_test::CopyPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    r->vertexCount = 3;
    r->faces = orvex::NewIndepFaces(1, 1);
    r->faces[0].corners[0] = 0, r->faces[0].corners[1] = 1, r->faces[0].corners[2] = 2;
    r->faceCount = 1;
  };
  for (int i = 0; i < 3; ++i) addTriangle(Models(i));
  // Scene A goes first, so that scene B's normals can be seen still at zero before the world call
  // reaches them.
  ztComputeVertexNormalSceneNode(sceneA);
  const ztTrianglesD* mesh = static_cast<const ztTrianglesD*>(meshInObject->content);
  // The test never gives the mesh a normal array, so the call must have made one. The assertion
  // stops the test before a null pointer is indexed.
  ASSERT_NE(mesh->vertexNormals, nullptr);
  EXPECT_VEC3(mesh->vertexNormals[2], 0, 0, 1);
  const ztTrianglesIndepD* inChild = static_cast<const ztTrianglesIndepD*>(indepInChild->content);
  EXPECT_VEC3(inChild->faces[0].cornerNormals[1], 0, 0, 1);
  const ztTrianglesIndepD* inB = static_cast<const ztTrianglesIndepD*>(indepInB->content);
  EXPECT_VEC3(inB->faces[0].cornerNormals[1], 0, 0, 0);  // scene B was not asked
  ztComputeVertexNormalWorld(world);
  EXPECT_VEC3(inB->faces[0].cornerNormals[1], 0, 0, 1);
}

// world -> scene -> a -> b -> model at (1, 2, 3), and b's object list rewired by a host to
// hold a again: every walk over the hierarchy ends at the depth bound instead of recursing
// until the stack runs out.
class CycleTest : public scene_test::HierarchyTest {
 protected:
  void SetUp() override {
    HierarchyTest::SetUp();
    Hierarchy& h = Tree();
    world = h.World();
    scene = h.Scene(world);
    a = h.Object(scene);
    b = h.Object(a);
    model = h.IndepModel(b, {{1, 2, 3}});
    ASSERT_EQ(ztLinkNodes(b, a), ZT_ERR_INVALID_ARG);  // the link rule refuses the cycle
    // Writing the list directly bypasses the check in ztLinkNodes, so a is now both the parent of
    // b and its child, and a walk goes a, b, a, b and so on.
    b->objects = ztObjectListD{1, a, a};
  }

 public:
  // Public because a lambda in a test body may not reach protected members through a reference to
  // the base fixture.
  ztWorldD* world = nullptr;
  ztSceneNodeD* scene = nullptr;
  ztObjectNodeD* a = nullptr;
  ztObjectNodeD* b = nullptr;
  ztModelNodeD* model = nullptr;
};

// Enters the cycle from the world, the scene, a and b. Positions pile up from walk to walk and are
// not checked, since returning is all that is asked of each one.
TEST_F(CycleTest, EveryWalkEnds) {
  const std::function<void(CycleTest&)> walks[] = {
      [](CycleTest& t) { ztRealMoveWorld(t.world, &kOffset); },
      [](CycleTest& t) { ztRealMoveSceneNode(t.scene, &kOffset); },
      [](CycleTest& t) { ztRealMoveObjectNode(t.a, &kOffset); },
      [](CycleTest& t) { ztRealScaleWorld(t.world, &kFactors); },
      [](CycleTest& t) { ztRealScaleObjectNode(t.a, &kFactors); },
      [](CycleTest& t) { ztRealRotateWorld(t.world, &kQuarterTurnZ); },
      [](CycleTest& t) { ztRealRotateObjectNode(t.b, &kQuarterTurnZ); },
      [](CycleTest& t) { ztRealCenterSceneNode(t.scene); },
      [](CycleTest& t) { ztComputeVertexNormalWorld(t.world); },
      [](CycleTest& t) { ztComputeVertexNormalObjectNode(t.a); },
      [](CycleTest& t) { ztComputeBoundingWorld(t.world, ZT_BOUNDING_ALL); },
      [](CycleTest& t) { ztComputeBoundingSceneNode(t.scene, ZT_BOUNDING_ALL); },
      [](CycleTest& t) { ztComputeBoundingObjectNode(t.b, ZT_BOUNDING_ALL); },
  };
  for (const auto& walk : walks) walk(*this);  // each returns
}

// Each visit to the model adds 10 to x, so n visits leave 1 + 10n, for example 21 after two. The
// lower limit demands at least one visit, the upper one no more than kMaxNodeDepth. How often a
// cyclic node is edited within those limits is left open.
TEST_F(CycleTest, AMoveReachesTheModelABoundedNumberOfTimes) {
  ztRealMoveObjectNode(a, &kOffset);
  const float x = PositionsOf(model)[0].x;
  EXPECT_GT(x, 1.0f);
  EXPECT_LE(x, 1.0f + kOffset.x * orvex::kMaxNodeDepth);
}

}  // namespace
