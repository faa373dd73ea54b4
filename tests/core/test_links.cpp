// Link and unlink rules between node types.
#include "core/core.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A parent and a child record of two type codes, deleted afterwards.
struct Pair {
  // The records belong to the Pair and go with it, also when an assertion leaves the test early. A
  // Pair must not be copied, as both copies would delete the same records.
  Pair(int parentType, int childType) : pt(parentType), ct(childType) {
    parent = ztNew(pt);
    child = ztNew(ct);
  }
  // Ownership is worked out before the parent is deleted, since the answer is read from the
  // parent's content field. Deleting an owned child again would free it twice. A child that did
  // not become the content, such as a material, counts as not owned and is deleted here.
  ~Pair() {
    // Model contents linked into a model are released with the model (empty ones are not).
    bool owned = pt == ZT_TYPE_MODEL_NODE && static_cast<ztModelNodeD*>(parent)->content == child &&
                 ct != ZT_TYPE_EMPTY_CONTENT_1500 && ct != ZT_TYPE_EMPTY_CONTENT_1100;
    // An empty content is taken out of the model first, so the model's release does not meet it
    // and the delete below is the one that frees it.
    if (pt == ZT_TYPE_MODEL_NODE && static_cast<ztModelNodeD*>(parent)->content == child && !owned) {
      static_cast<ztModelNodeD*>(parent)->content = nullptr;
    }
    ztDelete(pt, parent);
    if (!owned) ztDelete(ct, child);
  }
  int pt, ct;
  void* parent;
  void* child;
};

// One row of the rule table: the two type codes to create and link, and what must hold afterwards.
struct LinkCase {
  int parentType;
  int childType;
  // Checks the effect of the link on (parent, child).
  std::function<void(void*, void*)> check;
};

// Turns a check on typed records into the untyped form the table stores. The casts are not
// verified, so P and C must match the type codes in the same row. With void as C the child stays
// an untyped address, which is enough where it is just compared.
template <class P, class C>
std::function<void(void*, void*)> Check(std::function<void(P*, C*)> f) {
  // The function is captured by value because the returned object outlives this call.
  return [f](void* p, void* c) { f(static_cast<P*>(p), static_cast<C*>(c)); };
}

// The rows do not depend on each other or on their order, since the test makes new records for
// each. A failing ASSERT inside a check leaves that check alone, and the test goes on with the
// next row.
const LinkCase kLinks[] = {
    {ZT_TYPE_WORLD, ZT_TYPE_SCENE_NODE, Check<ztWorldD, ztSceneNodeD>([](ztWorldD* w, ztSceneNodeD* s) {
       EXPECT_EQ(w->scenes.count, 1);
       EXPECT_EQ(w->scenes.first, s);
       EXPECT_EQ(s->world, w);
     })},
    {ZT_TYPE_WORLD, ZT_TYPE_MATERIAL,
     Check<ztWorldD, ztMaterialD>([](ztWorldD* w, ztMaterialD* m) { EXPECT_EQ(w->material, m); })},
    {ZT_TYPE_WORLD, ZT_TYPE_ANIMATION, Check<ztWorldD, ztAnimationD>([](ztWorldD* w, ztAnimationD* a) {
       // The link is set in both directions: the world points at the animation, and the animation
       // records its owner together with the owner's type code, which is needed to interpret the
       // untyped pointer.
       EXPECT_EQ(w->animation, a);
       EXPECT_EQ(a->owner, w);
       EXPECT_EQ(a->ownerKind, ZT_TYPE_WORLD);
     })},
    {ZT_TYPE_WORLD, ZT_TYPE_LIGHT, Check<ztWorldD, ztLightD>([](ztWorldD* w, ztLightD* l) {
       EXPECT_EQ(w->lights.count, 1);
       EXPECT_EQ(w->lights.first, l);
     })},
    {ZT_TYPE_WORLD, ZT_TYPE_CAMERA, Check<ztWorldD, ztCameraD>([](ztWorldD* w, ztCameraD* c) {
       EXPECT_EQ(w->cameras.count, 1);
       EXPECT_EQ(w->cameras.first, c);
       // Linking puts the camera into the list without making it the active one.
       EXPECT_EQ(w->cameras.active, nullptr);
     })},
    {ZT_TYPE_SCENE_NODE, ZT_TYPE_OBJECT_NODE, Check<ztSceneNodeD, ztObjectNodeD>([](ztSceneNodeD* s, ztObjectNodeD* o) {
       EXPECT_EQ(s->objects.first, o);
       EXPECT_EQ(o->parentScene, s);
       // An object has two parent fields, one for a scene and one for an object. A link fills the
       // one that matches the parent and leaves the other null, as the object under object row
       // shows the other way round.
       EXPECT_EQ(o->parentObject, nullptr);
     })},
    {ZT_TYPE_SCENE_NODE, ZT_TYPE_MATERIAL,
     Check<ztSceneNodeD, ztMaterialD>([](ztSceneNodeD* s, ztMaterialD* m) { EXPECT_EQ(s->body.material, m); })},
    {ZT_TYPE_SCENE_NODE, ZT_TYPE_LIGHT,
     Check<ztSceneNodeD, ztLightD>([](ztSceneNodeD* s, ztLightD* l) { EXPECT_EQ(s->body.lights.first, l); })},
    {ZT_TYPE_OBJECT_NODE, ZT_TYPE_OBJECT_NODE, Check<ztObjectNodeD, ztObjectNodeD>([](ztObjectNodeD* p, ztObjectNodeD* c) {
       EXPECT_EQ(p->objects.first, c);
       EXPECT_EQ(c->parentObject, p);
       EXPECT_EQ(c->parentScene, nullptr);
     })},
    {ZT_TYPE_OBJECT_NODE, ZT_TYPE_MODEL_NODE, Check<ztObjectNodeD, ztModelNodeD>([](ztObjectNodeD* o, ztModelNodeD* m) {
       EXPECT_EQ(o->models.first, m);
       EXPECT_EQ(m->parentObject, o);
     })},
    {ZT_TYPE_OBJECT_NODE, ZT_TYPE_MATERIAL,
     Check<ztObjectNodeD, ztMaterialD>([](ztObjectNodeD* o, ztMaterialD* m) { EXPECT_EQ(o->body.material, m); })},
    {ZT_TYPE_OBJECT_NODE, ZT_TYPE_ANIMATION, Check<ztObjectNodeD, ztAnimationD>([](ztObjectNodeD* o, ztAnimationD* a) {
       EXPECT_EQ(o->animation, a);
       EXPECT_EQ(a->ownerKind, ZT_TYPE_OBJECT_NODE);
     })},
    {ZT_TYPE_OBJECT_NODE, ZT_TYPE_LIGHT,
     Check<ztObjectNodeD, ztLightD>([](ztObjectNodeD* o, ztLightD* l) { EXPECT_EQ(o->body.lights.first, l); })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_TRIANGLES, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_TRIANGLES);
       EXPECT_EQ(m->content, c);
       // Linking a content also gives the model its render function, so kind, content and render
       // have to change together.
       EXPECT_NE(m->render, nullptr);
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_TRIANGLES_INDEP, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_TRIANGLES_INDEP);
       EXPECT_EQ(m->content, c);
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_TRIANGLE_STRIP, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_TRIANGLE_STRIP);
       EXPECT_EQ(m->content, c);
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_PARTICLE_SYSTEM, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_PARTICLES);
       EXPECT_EQ(m->content, c);
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_PATCH_MODEL, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_PATCH);
       EXPECT_EQ(m->content, c);
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_MODEL_CONTENT, Check<ztModelNodeD, void>([](ztModelNodeD* m, void*) {
       // This pair is accepted with ZT_OK although the model stays without kind and content. The
       // child therefore remains the caller's to delete.
       EXPECT_EQ(m->modelKind, 0);
       EXPECT_EQ(m->content, nullptr);
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_EMPTY_CONTENT_1500, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_EMPTY_1500);
       EXPECT_EQ(m->content, c);
       // The assertion guards the call in the next line, which would otherwise go through a null
       // function pointer.
       ASSERT_NE(m->render, nullptr);
       m->render(m, 0);  // draws nothing
     })},
    // A single zero word without a header: nothing may be read past it.
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_EMPTY_CONTENT_1100, Check<ztModelNodeD, void>([](ztModelNodeD* m, void* c) {
       EXPECT_EQ(m->modelKind, ZT_MODEL_EMPTY_1100);
       EXPECT_EQ(m->content, c);
       ASSERT_NE(m->render, nullptr);
       m->render(m, 0);  // draws nothing
     })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_MATERIAL,
     Check<ztModelNodeD, ztMaterialD>([](ztModelNodeD* m, ztMaterialD* mat) { EXPECT_EQ(m->body.material, mat); })},
    {ZT_TYPE_MODEL_NODE, ZT_TYPE_ANIMATION, Check<ztModelNodeD, ztAnimationD>([](ztModelNodeD* m, ztAnimationD* a) {
       EXPECT_EQ(m->animation, a);
       EXPECT_EQ(a->ownerKind, ZT_TYPE_MODEL_NODE);
     })},
    {ZT_TYPE_VIEWPORT_LIST, ZT_TYPE_VIEWPORT, Check<ztViewPortListD, ztViewPortD>([](ztViewPortListD* l, ztViewPortD* v) {
       EXPECT_EQ(v->owningList, l);
       EXPECT_EQ(l->count, 0);  // linking does not put it into the order
     })},
    {ZT_TYPE_LIGHT, ZT_TYPE_ANIMATION, Check<ztLightD, ztAnimationD>([](ztLightD* l, ztAnimationD* a) {
       EXPECT_EQ(l->animation, a);
       EXPECT_EQ(a->ownerKind, ZT_TYPE_LIGHT);
     })},
    {ZT_TYPE_CAMERA, ZT_TYPE_ANIMATION, Check<ztCameraD, ztAnimationD>([](ztCameraD* c, ztAnimationD* a) {
       EXPECT_EQ(c->animation, a);
       EXPECT_EQ(a->owner, c);
       EXPECT_EQ(a->ownerKind, ZT_TYPE_CAMERA);
     })},
    {ZT_TYPE_VIEWPORT, ZT_TYPE_VIEWPORT_LIST,
     Check<ztViewPortD, ztViewPortListD>([](ztViewPortD* v, ztViewPortListD* l) { EXPECT_EQ(v->owningList, l); })},
    {ZT_TYPE_VIEWPORT, ZT_TYPE_ANIMATION, Check<ztViewPortD, ztAnimationD>([](ztViewPortD* v, ztAnimationD* a) {
       EXPECT_EQ(v->animation, a);
       EXPECT_EQ(a->owner, nullptr);  // a viewport does not become the owner
     })},
    {ZT_TYPE_VIEWPORT, ZT_TYPE_CAMERA,
     Check<ztViewPortD, ztCameraD>([](ztViewPortD* v, ztCameraD* c) { EXPECT_EQ(v->camera, c); })},
    {ZT_TYPE_VIEWPORT, ZT_TYPE_SCENE_NODE,
     Check<ztViewPortD, ztSceneNodeD>([](ztViewPortD* v, ztSceneNodeD* s) { EXPECT_EQ(v->scene, s); })},
    {ZT_TYPE_VIEWPORT, ZT_TYPE_2D_NODE,
     Check<ztViewPortD, ztCR2DNodeD>([](ztViewPortD* v, ztCR2DNodeD* n) { EXPECT_EQ(v->content2D, n); })},
};

// A Pair lives for one round, so its records are gone before the next row begins and the count
// after the loop covers the whole table. The trace adds the two type codes to failures reported
// from inside a check, which could not be told apart otherwise.
TEST(Links, EveryRuleHasItsEffect) {
  long before = orvex::LiveAllocationCount();
  for (const LinkCase& c : kLinks) {
    SCOPED_TRACE(testing::Message() << c.parentType << " <- " << c.childType);
    Pair p(c.parentType, c.childType);
    ASSERT_NE(p.parent, nullptr);
    ASSERT_NE(p.child, nullptr);
    ASSERT_EQ(ztLinkNodes(p.parent, p.child), ZT_OK);
    c.check(p.parent, p.child);
  }
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

// Several of these pairs skip a level, such as a model directly under a scene, which needs an
// object between them. A refused link must leave both records with the caller, and Pair then
// deletes each.
TEST(Links, PairsWithoutRuleAreRefused) {
  const int pairs[][2] = {
      {ZT_TYPE_SCENE_NODE, ZT_TYPE_MODEL_NODE}, {ZT_TYPE_WORLD, ZT_TYPE_OBJECT_NODE},
      {ZT_TYPE_MODEL_NODE, ZT_TYPE_MODEL_NODE}, {ZT_TYPE_CAMERA, ZT_TYPE_LIGHT},
      {ZT_TYPE_MATERIAL, ZT_TYPE_SCENE_NODE},   {ZT_TYPE_SCENE_NODE, ZT_TYPE_ANIMATION},
  };
  for (const auto& pr : pairs) {
    Pair p(pr[0], pr[1]);
    EXPECT_EQ(ztLinkNodes(p.parent, p.child), ZT_ERR_INVALID_ARG) << pr[0] << " <- " << pr[1];
  }
  // A valid world stands on the other side, so the null argument is what causes the refusal. It
  // has to be caught before a type code is read from the record.
  void* world = ztNew(ZT_TYPE_WORLD);
  EXPECT_EQ(ztLinkNodes(world, nullptr), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztLinkNodes(nullptr, world), ZT_ERR_INVALID_ARG);
  ztDelete(ZT_TYPE_WORLD, world);
}

// A node in its own child list would send a walk over the subtree round in circles.
TEST(Links, AnObjectCannotHangUnderItself) {
  ztObjectNodeD* o = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  EXPECT_EQ(ztLinkNodes(o, o), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(o->objects.count, 0);
  ztDelete(ZT_TYPE_OBJECT_NODE, o);
}

// A chain of object nodes a[0] > a[1] > ... > a[n-1], each the only child of the one before.
class ObjectChain : public orvex::test::LeakCheckedTest {
 protected:
  // The base class is set up first here and torn down last below, so the chain is created and
  // deleted inside the span of the leak check.
  void SetUp() override {
    LeakCheckedTest::SetUp();
    for (ztObjectNodeD*& o : a_) o = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
    for (size_t i = 1; i < kLength; ++i) ASSERT_EQ(ztLinkNodes(a_[i - 1], a_[i]), ZT_OK);
  }
  void TearDown() override {
    // Each node is deleted by itself, because the release of an object node leaves its children
    // alone.
    for (ztObjectNodeD* o : a_) ztDelete(ZT_TYPE_OBJECT_NODE, o);
    LeakCheckedTest::TearDown();
  }

  // Four nodes give ancestors at distances of one, two and three, so a check that looks at the
  // direct parent alone would fail.
  static constexpr size_t kLength = 4;
  ztObjectNodeD* a_[kLength] = {};
};

// Tries the six pairs of a node and one of its ancestors, from a[0] under a[1] up to a[2] under
// a[3]. The refusal has to come from following the parents up to the root.
TEST_F(ObjectChain, ALinkUnderADescendantIsRefused) {
  for (size_t descendant = 1; descendant < kLength; ++descendant) {
    for (size_t ancestor = 0; ancestor < descendant; ++ancestor) {
      EXPECT_EQ(ztLinkNodes(a_[descendant], a_[ancestor]), ZT_ERR_INVALID_ARG) << ancestor << " under " << descendant;
    }
  }
  // The refused links must not have touched the lists: the first three nodes still have their one
  // child, and the last has none.
  for (size_t i = 0; i < kLength; ++i) {
    EXPECT_EQ(a_[i]->objects.count, i + 1 < kLength ? 1 : 0) << i;
    EXPECT_EQ(a_[i]->objects.first, i + 1 < kLength ? a_[i + 1] : nullptr) << i;
  }
  EXPECT_EQ(a_[0]->parentObject, nullptr);
  const ztVector3D offset{1, 0, 0};
  ztRealMoveObjectNode(a_[0], &offset);  // a finite walk
}

TEST_F(ObjectChain, ALinkBesideTheSubtreeIsAllowed) {
  ztObjectNodeD* other = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  EXPECT_EQ(ztLinkNodes(a_[kLength - 1], other), ZT_OK);
  // Going up from other passes a[3], a[2] and a[1] to a[0], so the new node counts as a descendant
  // as soon as it is linked.
  EXPECT_EQ(ztLinkNodes(other, a_[0]), ZT_ERR_INVALID_ARG);  // now a descendant as well
  // The last chain node still lists other after this. That does no harm, because TearDown just
  // deletes the nodes and their release does not follow the child list.
  ztDelete(ZT_TYPE_OBJECT_NODE, other);
}

// Under a model, a first word of 0 is the empty content only when the record is not the first
// of a database list: the current instance's default material (slot 0) links as a material.
TEST(Links, AMaterialAtSlotZeroStaysAMaterialUnderAModel) {
  ztEngineD* engine = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  ASSERT_NE(engine, nullptr);
  ASSERT_GT(engine->database->lists[0].count, 0);
  ztMaterialD* material = static_cast<ztMaterialD*>(engine->database->lists[0].entries[0]);
  ASSERT_EQ(orvex::RecordSlot(material), 0);
  // The controller is a local that makes this engine the current one, which the link needs to
  // recognise the material as the first of a database list. A first word of 0 alone would pass for
  // an empty content.
  ztZentraControlerD controller{};
  controller.currentEngine = engine;
  // The previous controller is put back before the local one goes out of scope and before the
  // engine is deleted, so the global pointer is not left dangling. The checks in between are
  // EXPECT and not ASSERT, as an early return would skip that step.
  ztZentraControlerD* saved = orvex::CurrentController();
  orvex::SetCurrentController(&controller);
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  EXPECT_EQ(ztLinkNodes(model, material), ZT_OK);
  EXPECT_EQ(model->body.material, material);
  EXPECT_EQ(model->modelKind, ZT_MODEL_NONE);
  EXPECT_EQ(model->content, nullptr);
  orvex::SetCurrentController(saved);
  ztDelete(ZT_TYPE_MODEL_NODE, model);
  ztDelete(ZT_TYPE_ENGINE, engine);
}

// The middle scene is the one with neighbours on both sides, so it shows that next and previous
// agree with the link order.
TEST(Links, ScenesAppendInLinkOrder) {
  ztWorldD* w = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
  ztSceneNodeD* s[3];
  for (auto& scene : s) {
    scene = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
    ASSERT_EQ(ztLinkNodes(w, scene), ZT_OK);
  }
  EXPECT_EQ(w->scenes.count, 3);
  EXPECT_EQ(w->scenes.first, s[0]);
  EXPECT_EQ(w->scenes.last, s[2]);
  EXPECT_EQ(s[1]->previous, s[0]);
  EXPECT_EQ(s[1]->next, s[2]);
  for (auto* scene : s) ztDelete(ZT_TYPE_SCENE_NODE, scene);
  ztDelete(ZT_TYPE_WORLD, w);
}

// An object of scene B unlinked from scene A: refused, and neither list changes (A's single
// object is not dropped, B's list keeps its links).
TEST(Unlink, AChildOfAnotherParentIsRefused) {
  ztSceneNodeD* a = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
  ztSceneNodeD* b = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
  ztObjectNodeD* o[3];
  for (ztObjectNodeD*& p : o) p = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  ASSERT_EQ(ztLinkNodes(a, o[0]), ZT_OK);
  ASSERT_EQ(ztLinkNodes(b, o[1]), ZT_OK);
  ASSERT_EQ(ztLinkNodes(b, o[2]), ZT_OK);
  // Tries the first and the last object of b's list. Taking either out by its own links alone
  // would alter b's chain while lowering the count of a, so membership in a must be established
  // before anything is written.
  for (ztObjectNodeD* stranger : {o[1], o[2]}) EXPECT_EQ(ztUnLinkNodes(a, stranger), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(a->objects.count, 1);
  EXPECT_EQ(a->objects.first, o[0]);
  EXPECT_EQ(a->objects.last, o[0]);
  EXPECT_EQ(b->objects.count, 2);
  EXPECT_EQ(b->objects.first, o[1]);
  EXPECT_EQ(o[1]->next, o[2]);
  EXPECT_EQ(o[2]->previous, o[1]);
  for (ztObjectNodeD* p : o) ztDelete(ZT_TYPE_OBJECT_NODE, p);
  ztDelete(ZT_TYPE_SCENE_NODE, a);
  ztDelete(ZT_TYPE_SCENE_NODE, b);
}

// Two pairs can be taken apart here, a camera from a world and an object from a scene. An object
// under an object can be linked but not unlinked, and the refusal leaves its list as it was.
TEST(Unlink, OnlyCamerasFromWorldsAndObjectsFromScenes) {
  ztWorldD* w = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
  ztCameraD* c = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
  ztSceneNodeD* s = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
  ztObjectNodeD* o = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  ztObjectNodeD* child = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  ztLinkNodes(w, c);
  ztLinkNodes(s, o);
  ztLinkNodes(o, child);
  EXPECT_EQ(ztUnLinkNodes(w, c), ZT_OK);
  EXPECT_EQ(w->cameras.count, 0);
  EXPECT_EQ(ztUnLinkNodes(w, c), ZT_ERR_INVALID_ARG);  // no longer in the world's list
  EXPECT_EQ(ztUnLinkNodes(s, o), ZT_OK);
  EXPECT_EQ(s->objects.count, 0);
  // The parent field therefore does not prove membership; whether the scene still holds the object
  // has to be read from the scene's list.
  EXPECT_EQ(o->parentScene, s);  // parent fields are not reset
  EXPECT_EQ(ztUnLinkNodes(o, child), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(o->objects.count, 1);
  EXPECT_EQ(ztUnLinkNodes(nullptr, c), ZT_ERR_INVALID_ARG);
  for (void* r : {static_cast<void*>(child), static_cast<void*>(o)}) ztDelete(ZT_TYPE_OBJECT_NODE, r);
  ztDelete(ZT_TYPE_SCENE_NODE, s);
  ztDelete(ZT_TYPE_CAMERA, c);
  ztDelete(ZT_TYPE_WORLD, w);
}

}  // namespace
