// Bounding over a hierarchy: a model's box and sphere from its kind, boxes merged upward with
// the origin, mean centres, spheres from boxes, and the propagation to ancestors (or not).
#include "scene/scene.h"
#include "scene_fixtures.h"

#include <cmath>

namespace {

using scene_test::Hierarchy;
using scene_test::Positions;

class BoundingTest : public scene_test::HierarchyTest {};

// Three positions with a known box, extent, mean and sphere.
const Positions kTriple = {{1, 2, 3}, {-1, 4, 0}, {3, -2, 1}};

struct KindCase {
  const char* name;
  // A plain function pointer, so the entries of the table have to be lambdas without captures.
  ztModelNodeD* (*make)(Hierarchy& h, ztObjectNodeD* o, const Positions& p);
};

// Both kinds get identical positions and must give identical bounds, although their vertices live
// in different content types.
const KindCase kKinds[] = {
    {"independent triangles", [](Hierarchy& h, ztObjectNodeD* o, const Positions& p) { return h.IndepModel(o, p); }},
    {"mesh", [](Hierarchy& h, ztObjectNodeD* o, const Positions& p) { return h.MeshModel(o, p); }},
};

// The box takes the smallest and largest value per component, while its centre is the mean of the
// positions, not the middle: y is (2 + 4 - 2) / 3 = 4/3, where the middle would be 1. The sphere
// sits on the middle of the box, with half the diagonal as radius, sqrt(4 + 9 + 2.25), and keeps
// the mean separately in meanCenter.
TEST_F(BoundingTest, ModelBoundsAndSphereComeFromItsPositions) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    ztModelNodeD* m = c.make(Tree(), nullptr, kTriple);
    ztComputeBoundingModelNode(m, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_SPHERES);
    const ztBoundsD& b = m->body.bounds;
    EXPECT_VEC3(b.min, -1, -2, 0);
    EXPECT_VEC3(b.max, 3, 4, 3);
    EXPECT_FLOAT_EQ(b.extent, 4.0f);  // the largest maximum component
    EXPECT_VEC3(b.center, 1, 4.0f / 3, 4.0f / 3);
    const ztSphereD& s = m->body.sphere;
    EXPECT_VEC3(s.center, 1, 1, 1.5f);
    EXPECT_FLOAT_EQ(s.radius, std::sqrt(2.0f * 2 + 3 * 3 + 1.5f * 1.5f));
    EXPECT_VEC3(s.meanCenter, 1, 4.0f / 3, 4.0f / 3);
  }
}

// The box is preset to -7 and 7, values no computation here would produce, so both a reset to zero
// and a recomputed box would be noticed. The models have no content, which these kinds must
// tolerate.
TEST_F(BoundingTest, KindsWithoutALeafKeepTheirBounds) {
  const int kinds[] = {ZT_MODEL_NONE, ZT_MODEL_EMPTY_1100, ZT_MODEL_NOTHING_1300, ZT_MODEL_PATCH, ZT_MODEL_HOST};
  for (int kind : kinds) {
    SCOPED_TRACE(kind);
    ztModelNodeD* m = Tree().Model(nullptr);
    m->modelKind = kind;
    m->body.bounds.min = ztVector3D{-7, -7, -7};
    m->body.bounds.max = ztVector3D{7, 7, 7};
    ztComputeBoundingModelNode(m, ZT_BOUNDING_BOUNDS);
    EXPECT_VEC3(m->body.bounds.min, -7, -7, -7);
    EXPECT_VEC3(m->body.bounds.max, 7, 7, 7);
  }
}

TEST_F(BoundingTest, FlagOneChangesNothing) {
  ztWorldD* w = Tree().World();
  ztObjectNodeD* o = Tree().Object(Tree().Scene(w));
  ztModelNodeD* m = Tree().IndepModel(o, kTriple);
  ztComputeBoundingModelNode(m, ZT_BOUNDING_NO_EFFECT);
  ztBoundsD zero{};
  // New nodes start with zeroed bounds, and comparing the bytes covers the extent and the centre
  // together with the corners.
  EXPECT_EQ(std::memcmp(&m->body.bounds, &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(&o->body.bounds, &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(&w->bounds, &zero, sizeof zero), 0);
}

// Parent boxes start at zero and only grow, so the origin stays inside: positions from 5 to 6
// still give a minimum of 0. The centre is a mean passed upward and is not affected, staying at
// 5.5 instead of the box's middle, 3.
TEST_F(BoundingTest, WorldBoxAlwaysHoldsTheOrigin) {
  ztWorldD* w = Tree().World();
  ztSceneNodeD* s = Tree().Scene(w);
  ztObjectNodeD* o = Tree().Object(s);
  Tree().IndepModel(o, {{5, 5, 5}, {6, 6, 6}});
  ztComputeBoundingWorld(w, ZT_BOUNDING_BOUNDS);
  EXPECT_VEC3(w->bounds.min, 0, 0, 0);
  EXPECT_VEC3(w->bounds.max, 6, 6, 6);
  EXPECT_FLOAT_EQ(w->bounds.extent, std::sqrt(3.0f * 36));   // length of the far corner
  EXPECT_VEC3(w->bounds.center, 5.5f, 5.5f, 5.5f);           // mean centres all the way up
  EXPECT_VEC3(s->body.bounds.center, 5.5f, 5.5f, 5.5f);
  EXPECT_VEC3(o->body.bounds.min, 0, 0, 0);
}

// For a merged box the extent is the distance from the origin to the farthest corner seen, unlike
// a model's, which is its largest maximum component. The second, smaller model must not lower the
// 5 reached by the first.
TEST_F(BoundingTest, ExtentIsTheFarthestMergedCorner) {
  ztObjectNodeD* o = Tree().Object(nullptr);
  Tree().IndepModel(o, {{-3, -4, 0}, {1, 1, 1}});
  Tree().IndepModel(o, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
  ztComputeBoundingObjectNode(o, ZT_BOUNDING_BOUNDS);
  EXPECT_FLOAT_EQ(o->body.bounds.extent, 5.0f);  // |(-3, -4, 0)|
  EXPECT_VEC3(o->body.bounds.min, -3, -4, 0);
  EXPECT_VEC3(o->body.bounds.max, 1, 1, 1);
}

// A child object counts as one entry beside the models, whatever it holds: (9 + 0 + 0) / 3 = 3, (0
// + 3 + 0) / 3 = 1 and (0 + 0 + 6) / 3 = 2. The child's own centre is computed first, by the same
// call.
TEST_F(BoundingTest, ObjectCentreIsTheMeanOfChildObjectsAndModels) {
  ztObjectNodeD* o = Tree().Object(nullptr);
  ztObjectNodeD* child = Tree().Object(o);
  Tree().IndepModel(child, {{9, 0, 0}});       // child object's centre (9, 0, 0)
  Tree().IndepModel(o, {{0, 3, 0}});           // model centres (0, 3, 0) and (0, 0, 6)
  Tree().IndepModel(o, {{0, 0, 6}});
  ztComputeBoundingObjectNode(o, ZT_BOUNDING_BOUNDS);
  EXPECT_VEC3(o->body.bounds.center, 3, 1, 2);
  EXPECT_VEC3(o->body.bounds.max, 9, 3, 6);
}

TEST_F(BoundingTest, NodeTransformsAreNotApplied) {
  ztObjectNodeD* o = Tree().Object(nullptr);
  ztModelNodeD* m = Tree().IndepModel(o, {{1, 1, 1}, {2, 2, 2}});
  // The builder does not record this transform, so it has to be released together with the model
  // for the leak check to pass.
  m->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  m->body.transform->translation = ztVector3D{100, 0, 0};
  ztComputeBoundingObjectNode(o, ZT_BOUNDING_BOUNDS);
  EXPECT_VEC3(o->body.bounds.max, 2, 2, 2);
}

// The model's sphere fits its own box from 2 to 4, giving centre 3 and radius sqrt(3). Its
// ancestors' boxes also hold the origin, so theirs have centre 2 and radius sqrt(12), while the
// mean centre stays 3 on every level.
TEST_F(BoundingTest, SpheresOfEveryNodeComeFromItsBox) {
  ztWorldD* w = Tree().World();
  ztSceneNodeD* s = Tree().Scene(w);
  ztObjectNodeD* o = Tree().Object(s);
  ztObjectNodeD* child = Tree().Object(o);
  ztModelNodeD* m = Tree().IndepModel(child, {{2, 2, 2}, {4, 4, 4}});
  ztComputeBoundingWorld(w, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_SPHERES);
  const ztSphereD* spheres[] = {&m->body.sphere, &child->body.sphere, &o->body.sphere, &s->body.sphere, &w->sphere};
  EXPECT_VEC3(spheres[0]->center, 3, 3, 3);
  EXPECT_FLOAT_EQ(spheres[0]->radius, std::sqrt(3.0f));
  // Starts at 1 because entry 0 is the model, checked above with different numbers.
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_VEC3(spheres[i]->center, 2, 2, 2);  // box (0, 0, 0) to (4, 4, 4)
    EXPECT_FLOAT_EQ(spheres[i]->radius, std::sqrt(12.0f));
    EXPECT_VEC3(spheres[i]->meanCenter, 3, 3, 3);
  }
}

TEST_F(BoundingTest, SpheresAloneDoNotRecomputeBoxes) {
  ztWorldD* w = Tree().World();
  ztObjectNodeD* o = Tree().Object(Tree().Scene(w));
  Tree().IndepModel(o, {{2, 2, 2}});
  // A box set by hand that disagrees with the model at (2, 2, 2). If boxes were recomputed, the
  // maximum would become (2, 2, 2) and the sphere would move with it.
  o->body.bounds.max = ztVector3D{2, 0, 0};
  ztComputeBoundingObjectNode(o, ZT_BOUNDING_SPHERES | ZT_BOUNDING_NO_PROPAGATION);
  EXPECT_VEC3(o->body.bounds.max, 2, 0, 0);
  EXPECT_VEC3(o->body.sphere.center, 1, 0, 0);
  EXPECT_FLOAT_EQ(o->body.sphere.radius, 1.0f);
}

// ---- Propagation --------------------------------------------------------------------------

struct PropagationCase {
  const char* name;
  unsigned flags;
  bool ancestorsGrow;
};

const PropagationCase kPropagation[] = {
    {"propagates", ZT_BOUNDING_BOUNDS, true},
    {"stays in the subtree", ZT_BOUNDING_BOUNDS | ZT_BOUNDING_NO_PROPAGATION, false},
};

TEST_F(BoundingTest, ObjectPropagatesToSceneAndWorldUnlessAsked) {
  for (const PropagationCase& c : kPropagation) {
    SCOPED_TRACE(c.name);
    // A builder of its own for each case, so that boxes grown by the first case cannot carry over
    // into the second.
    Hierarchy h;
    ztWorldD* w = h.World();
    ztSceneNodeD* s = h.Scene(w);
    ztObjectNodeD* o = h.Object(s);
    h.IndepModel(o, {{-1, -1, -1}, {1, 1, 1}});
    // Settles all boxes before the second object is added. From here on, only propagation can
    // change the scene and the world.
    ztComputeBoundingWorld(w, ZT_BOUNDING_BOUNDS);
    ztObjectNodeD* added = h.Object(s);
    h.IndepModel(added, {{10, 20, 30}});
    ztComputeBoundingObjectNode(added, c.flags);
    EXPECT_VEC3(added->body.bounds.max, 10, 20, 30);
    if (c.ancestorsGrow) {
      EXPECT_VEC3(s->body.bounds.max, 10, 20, 30);
      EXPECT_VEC3(s->body.bounds.min, -1, -1, -1);
      EXPECT_VEC3(s->body.bounds.center, 5, 10, 15);  // mean of (0, 0, 0) and (10, 20, 30)
      EXPECT_VEC3(w->bounds.max, 10, 20, 30);
      EXPECT_VEC3(w->bounds.center, 5, 10, 15);
    } else {
      EXPECT_VEC3(s->body.bounds.max, 1, 1, 1);
      EXPECT_VEC3(w->bounds.max, 1, 1, 1);
      EXPECT_VEC3(w->bounds.center, 0, 0, 0);
    }
  }
}

// The middle object has no model, so its box and centre come from the leaf alone. The top object
// must average in its other child, the sibling, which lies outside the climbing path and keeps the
// centre computed earlier.
TEST_F(BoundingTest, PropagationClimbsNestedObjects) {
  ztWorldD* w = Tree().World();
  ztSceneNodeD* s = Tree().Scene(w);
  ztObjectNodeD* top = Tree().Object(s);
  ztObjectNodeD* middle = Tree().Object(top);
  ztObjectNodeD* sibling = Tree().Object(top);
  ztObjectNodeD* leaf = Tree().Object(middle);
  Tree().IndepModel(sibling, {{0, -2, 0}});
  ztComputeBoundingWorld(w, ZT_BOUNDING_BOUNDS);
  Tree().IndepModel(leaf, {{8, 0, 0}});
  ztComputeBoundingObjectNode(leaf, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_SPHERES);
  EXPECT_VEC3(middle->body.bounds.max, 8, 0, 0);
  EXPECT_VEC3(middle->body.bounds.center, 8, 0, 0);
  EXPECT_VEC3(top->body.bounds.min, 0, -2, 0);
  EXPECT_VEC3(top->body.bounds.max, 8, 0, 0);
  EXPECT_VEC3(top->body.bounds.center, 4, -1, 0);  // mean of middle (8, 0, 0) and sibling (0, -2, 0)
  EXPECT_VEC3(s->body.bounds.center, 4, -1, 0);
  EXPECT_VEC3(w->bounds.max, 8, 0, 0);
  // The spheres flag travels upward too. The box from (0, -2, 0) to (8, 0, 0) has its middle at
  // (4, -1, 0), here equal to the mean centre.
  EXPECT_VEC3(w->sphere.center, 4, -1, 0);
  EXPECT_VEC3(top->body.sphere.center, 4, -1, 0);
}

TEST_F(BoundingTest, ModelPropagationStartsFromItsParentAsItStands) {
  ztWorldD* w = Tree().World();
  ztSceneNodeD* s = Tree().Scene(w);
  ztObjectNodeD* o = Tree().Object(s);
  ztModelNodeD* m = Tree().IndepModel(o, {{50, 50, 50}});
  // The parent is given values that do not match its model, which shows whether the climb reads
  // them or recomputes them. After changing a model, a caller has to compute its object to bring
  // the parent up to date.
  o->body.bounds.max = ztVector3D{3, 3, 3};
  o->body.bounds.center = ztVector3D{1, 1, 1};
  ztComputeBoundingModelNode(m, ZT_BOUNDING_BOUNDS);
  EXPECT_VEC3(m->body.bounds.max, 50, 50, 50);
  EXPECT_VEC3(o->body.bounds.max, 3, 3, 3);  // the model's box is not merged into its parent
  EXPECT_VEC3(s->body.bounds.max, 3, 3, 3);  // the parent's box goes up as it stood
  EXPECT_VEC3(s->body.bounds.center, 1, 1, 1);
  EXPECT_VEC3(w->bounds.max, 3, 3, 3);
}

// Whichever scene starts the climb, the world averages the centres of both: (0 + 2) / 2 = 1. Using
// only the starting scene would give 0 or 2, and adding to the old centre would depend on the
// order.
TEST_F(BoundingTest, WorldCentreIsTheMeanOfItsScenesWhicheverPropagates) {
  for (int from = 0; from < 2; ++from) {
    SCOPED_TRACE(from);
    Hierarchy h;
    ztWorldD* w = h.World();
    ztSceneNodeD* scenes[] = {h.Scene(w), h.Scene(w)};
    h.IndepModel(h.Object(scenes[0]), {{0, 0, 0}});
    h.IndepModel(h.Object(scenes[1]), {{2, 0, 0}});
    // Gives both scenes their centres while leaving the world's at zero, so the later call is the
    // only one that can set it.
    for (ztSceneNodeD* s : scenes) ztComputeBoundingSceneNode(s, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_NO_PROPAGATION);
    EXPECT_VEC3(w->bounds.center, 0, 0, 0);
    ztComputeBoundingSceneNode(scenes[from], ZT_BOUNDING_BOUNDS);
    EXPECT_VEC3(w->bounds.center, 1, 0, 0);
  }
}

TEST_F(BoundingTest, NullNodesAreIgnored) {
  ztComputeBoundingWorld(nullptr, ZT_BOUNDING_ALL);
  ztComputeBoundingSceneNode(nullptr, ZT_BOUNDING_ALL);
  ztComputeBoundingObjectNode(nullptr, ZT_BOUNDING_ALL);
  ztComputeBoundingModelNode(nullptr, ZT_BOUNDING_ALL);
  ztModelNodeD* orphan = Tree().IndepModel(nullptr, kTriple);  // no parent to propagate to
  // The no-propagation bit is cleared so that the climb is really attempted from a model without a
  // parent.
  ztComputeBoundingModelNode(orphan, ZT_BOUNDING_ALL & ~ZT_BOUNDING_NO_PROPAGATION);
  EXPECT_VEC3(orphan->body.bounds.max, 3, 4, 3);
}

TEST_F(BoundingTest, PrimitiveBoxBoundsItsCorners) {
  ztModelNodeD* m = Tree().Model(nullptr);
  ASSERT_EQ(ztAddPrimitive(&m->body, nullptr), ZT_OK);
  ztComputeBoundingModelNode(m, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_SPHERES);
  EXPECT_VEC3(m->body.bounds.min, -5, -5, -5);
  EXPECT_VEC3(m->body.bounds.max, 5, 5, 5);
  EXPECT_VEC3(m->body.bounds.center, 0, 0, 0);
  // Half the diagonal of a box reaching 5 from its centre on each axis, sqrt(75).
  EXPECT_FLOAT_EQ(m->body.sphere.radius, std::sqrt(75.0f));
}

// Merging the same child twice gives the same box as merging it once. The zeroed parent holds the
// origin, so min.y and min.z stay 0 although the child starts at 2 and 3. The centre is left
// alone, since a mean needs all the children and cannot be built up by merging pairs.
TEST(BoundsArithmetic, MergeKeepsCentresAndGrowsMonotonically) {
  ztBoundsD parent{};
  parent.center = ztVector3D{7, 7, 7};
  ztBoundsD child{};
  child.min = ztVector3D{-1, 2, 3};
  child.max = ztVector3D{4, 5, 6};
  orvex::MergeBounds(&parent, &child);
  orvex::MergeBounds(&parent, &child);
  EXPECT_VEC3(parent.min, -1, 0, 0);
  EXPECT_VEC3(parent.max, 4, 5, 6);
  EXPECT_VEC3(parent.center, 7, 7, 7);
  EXPECT_FLOAT_EQ(parent.extent, std::sqrt(16.0f + 25 + 36));
}

}  // namespace
