// The membership rule over every list of the library: an element a list holds already is not
// appended again, wherever it stands, and an element it does not hold is not removed from it,
// whether it is in no list or in another owner's list. Every case leaves both lists as they were.
#include "core/core.h"
#include "core/list.h"
#include "geometry/geometry.h"
#include "support/leak_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kLongest = 8;  // a walk this long means the list loops

// The elements of a list from first to last, as far as next and previous agree with each
// other and with the head; a loop or a broken back link ends the walk with a null entry.
template <class Head, class T>
std::vector<void*> Walk(const Head* h, T* T::*next, T* T::*prev) {
  std::vector<void*> order;
  T* before = nullptr;
  for (T* p = h->first; p != nullptr; before = p, p = p->*next) {
    if (order.size() == kLongest || p->*prev != before) {
      order.push_back(nullptr);
      return order;
    }
    order.push_back(p);
  }
  if (h->last != before) order.push_back(nullptr);
  return order;
}

// One kind of list: how the tests make its owner and elements, and the operations that add
// to it and remove from it. Adds that return nothing report ZT_OK here; a kind without a removal
// operation of its own is served by the list module's remove.
struct ListKind {
  const char* name;
  void* (*newOwner)();
  void (*deleteOwner)(void*);
  void* (*newElement)();
  void (*deleteElement)(void*);
  bool ownerFreesElements;  // deleting the owner deletes the elements in its list
  bool addAnswers;          // the add operation returns a result (the others return nothing)
  int (*add)(void* owner, void* element);
  int (*sub)(void* owner, void* element);
  int (*count)(void* owner);
  std::vector<void*> (*walk)(void* owner);
};

template <class T>
T* As(void* p) {
  return static_cast<T*>(p);
}

void* NewRecord(int type) { return ztNew(type); }

const ListKind kKinds[] = {
    {"world scenes", [] { return NewRecord(ZT_TYPE_WORLD); }, [](void* o) { ztDelete(ZT_TYPE_WORLD, o); },
     [] { return NewRecord(ZT_TYPE_SCENE_NODE); }, [](void* e) { ztDelete(ZT_TYPE_SCENE_NODE, e); }, false, true,
     [](void* o, void* e) { return ztLinkNodes(o, e); },
     [](void* o, void* e) {
       return orvex::ListRemove(&As<ztWorldD>(o)->scenes, As<ztSceneNodeD>(e), &ztSceneNodeD::next,
                                &ztSceneNodeD::previous);
     },
     [](void* o) { return As<ztWorldD>(o)->scenes.count; },
     [](void* o) { return Walk(&As<ztWorldD>(o)->scenes, &ztSceneNodeD::next, &ztSceneNodeD::previous); }},
    {"scene objects", [] { return NewRecord(ZT_TYPE_SCENE_NODE); },
     [](void* o) { ztDelete(ZT_TYPE_SCENE_NODE, o); }, [] { return NewRecord(ZT_TYPE_OBJECT_NODE); },
     [](void* e) { ztDelete(ZT_TYPE_OBJECT_NODE, e); }, false, true, [](void* o, void* e) { return ztLinkNodes(o, e); },
     [](void* o, void* e) { return ztUnLinkNodes(o, e); },
     [](void* o) { return As<ztSceneNodeD>(o)->objects.count; },
     [](void* o) { return Walk(&As<ztSceneNodeD>(o)->objects, &ztObjectNodeD::next, &ztObjectNodeD::previous); }},
    {"child objects", [] { return NewRecord(ZT_TYPE_OBJECT_NODE); },
     [](void* o) { ztDelete(ZT_TYPE_OBJECT_NODE, o); }, [] { return NewRecord(ZT_TYPE_OBJECT_NODE); },
     [](void* e) { ztDelete(ZT_TYPE_OBJECT_NODE, e); }, false, true, [](void* o, void* e) { return ztLinkNodes(o, e); },
     [](void* o, void* e) {
       return orvex::ListRemove(&As<ztObjectNodeD>(o)->objects, As<ztObjectNodeD>(e), &ztObjectNodeD::next,
                                &ztObjectNodeD::previous);
     },
     [](void* o) { return As<ztObjectNodeD>(o)->objects.count; },
     [](void* o) { return Walk(&As<ztObjectNodeD>(o)->objects, &ztObjectNodeD::next, &ztObjectNodeD::previous); }},
    {"object models", [] { return NewRecord(ZT_TYPE_OBJECT_NODE); },
     [](void* o) { ztDelete(ZT_TYPE_OBJECT_NODE, o); }, [] { return NewRecord(ZT_TYPE_MODEL_NODE); },
     [](void* e) { ztDelete(ZT_TYPE_MODEL_NODE, e); }, false, true, [](void* o, void* e) { return ztLinkNodes(o, e); },
     [](void* o, void* e) {
       return orvex::ListRemove(&As<ztObjectNodeD>(o)->models, As<ztModelNodeD>(e), &ztModelNodeD::next,
                                &ztModelNodeD::previous);
     },
     [](void* o) { return As<ztObjectNodeD>(o)->models.count; },
     [](void* o) { return Walk(&As<ztObjectNodeD>(o)->models, &ztModelNodeD::next, &ztModelNodeD::previous); }},
    {"lights", [] { return NewRecord(ZT_TYPE_WORLD); }, [](void* o) { ztDelete(ZT_TYPE_WORLD, o); },
     [] { return NewRecord(ZT_TYPE_LIGHT); }, [](void* e) { ztDelete(ZT_TYPE_LIGHT, e); }, false, false,
     [](void* o, void* e) {
       ztAddLight(&As<ztWorldD>(o)->lights, As<ztLightD>(e));
       return ZT_OK;
     },
     [](void* o, void* e) { return ztSubLight(&As<ztWorldD>(o)->lights, As<ztLightD>(e)); },
     [](void* o) { return As<ztWorldD>(o)->lights.count; },
     [](void* o) { return Walk(&As<ztWorldD>(o)->lights, &ztLightD::next, &ztLightD::previous); }},
    {"cameras", [] { return NewRecord(ZT_TYPE_WORLD); }, [](void* o) { ztDelete(ZT_TYPE_WORLD, o); },
     [] { return NewRecord(ZT_TYPE_CAMERA); }, [](void* e) { ztDelete(ZT_TYPE_CAMERA, e); }, false, false,
     [](void* o, void* e) {
       ztAddCamera(&As<ztWorldD>(o)->cameras, As<ztCameraD>(e));
       return ZT_OK;
     },
     [](void* o, void* e) { return ztUnLinkNodes(o, e); },
     [](void* o) { return As<ztWorldD>(o)->cameras.count; },
     [](void* o) { return Walk(&As<ztWorldD>(o)->cameras, &ztCameraD::next, &ztCameraD::previous); }},
    {"viewports", [] { return NewRecord(ZT_TYPE_VIEWPORT_LIST); },
     [](void* o) { ztDelete(ZT_TYPE_VIEWPORT_LIST, o); }, [] { return NewRecord(ZT_TYPE_VIEWPORT); },
     [](void* e) { ztDelete(ZT_TYPE_VIEWPORT, e); }, false, false,
     [](void* o, void* e) {
       ztVPAdd(As<ztViewPortListD>(o), As<ztViewPortD>(e), 0);
       return ZT_OK;
     },
     [](void* o, void* e) { return ztVPSub(As<ztViewPortListD>(o), As<ztViewPortD>(e)); },
     [](void* o) { return As<ztViewPortListD>(o)->count; },
     [](void* o) { return Walk(As<ztViewPortListD>(o), &ztViewPortD::next, &ztViewPortD::previous); }},
    {"material passes", [] { return NewRecord(ZT_TYPE_MATERIAL); }, [](void* o) { ztDelete(ZT_TYPE_MATERIAL, o); },
     [] { return NewRecord(ZT_TYPE_OSR); }, [](void* e) { ztDelete(ZT_TYPE_OSR, e); }, true, true,
     [](void* o, void* e) { return ztAddOsr(&As<ztMaterialD>(o)->passes, As<ztOsrD>(e)); },
     [](void* o, void* e) { return ztSubOsr(&As<ztMaterialD>(o)->passes, As<ztOsrD>(e)); },
     [](void* o) { return As<ztMaterialD>(o)->passes.count; },
     [](void* o) { return Walk(&As<ztMaterialD>(o)->passes, &ztOsrD::next, &ztOsrD::previous); }},
    {"animated grounds", [] { return static_cast<void*>(new ztXGroundListD{}); },
     [](void* o) { delete As<ztXGroundListD>(o); }, [] { return NewRecord(ZT_TYPE_XGROUND); },
     [](void* e) { ztDelete(ZT_TYPE_XGROUND, e); }, false, false,
     [](void* o, void* e) {
       ztAddXGround(As<ztXGroundListD>(o), As<ztXGroundD>(e));
       return ZT_OK;
     },
     [](void* o, void* e) { return ztSubXGround(As<ztXGroundListD>(o), As<ztXGroundD>(e)); },
     [](void* o) { return As<ztXGroundListD>(o)->count; },
     [](void* o) { return Walk(As<ztXGroundListD>(o), &ztXGroundD::next, &ztXGroundD::previous); }},
    {"group faces", [] { return NewRecord(ZT_TYPE_TRIANGLES_INDEP); },
     [](void* o) { ztDelete(ZT_TYPE_TRIANGLES_INDEP, o); }, [] { return static_cast<void*>(ztCreateGroupFace(1)); },
     [](void* e) { orvex::DestroyGroupFace(As<ztGroupFaceD>(e)); }, true, false,
     [](void* o, void* e) {
       ztAddGroupFace(&As<ztTrianglesIndepD>(o)->groups, As<ztGroupFaceD>(e));
       return ZT_OK;
     },
     [](void* o, void* e) {
       return orvex::ListRemove(&As<ztTrianglesIndepD>(o)->groups, As<ztGroupFaceD>(e), &ztGroupFaceD::next,
                                &ztGroupFaceD::prev);
     },
     [](void* o) { return As<ztTrianglesIndepD>(o)->groups.count; },
     [](void* o) { return Walk(&As<ztTrianglesIndepD>(o)->groups, &ztGroupFaceD::next, &ztGroupFaceD::prev); }},
};

// Two owners of one kind: `mine` holds three elements, `theirs` the given number of others;
// one more element is in no list. Everything is given back at the end.
class ListMembership : public orvex::test::LeakCheckedTest {
 protected:
  void Make(const ListKind& kind, int theirCount) {
    kind_ = &kind;
    mine_ = kind.newOwner();
    theirs_ = kind.newOwner();
    ASSERT_NE(mine_, nullptr);
    ASSERT_NE(theirs_, nullptr);
    for (void*& e : elements_) {
      e = kind.newElement();
      ASSERT_NE(e, nullptr);
    }
    for (int i = 0; i < 3; ++i) ASSERT_EQ(kind.add(mine_, elements_[i]), ZT_OK);
    for (int i = 0; i < theirCount; ++i) ASSERT_EQ(kind.add(theirs_, elements_[3 + i]), ZT_OK);
    mineBefore_ = kind.walk(mine_);
    theirsBefore_ = kind.walk(theirs_);
  }

  void Release() {
    if (kind_ == nullptr) return;
    const std::vector<void*> listed = kind_->ownerFreesElements ? Listed() : std::vector<void*>{};
    for (void* e : elements_) {
      if (e != nullptr && std::find(listed.begin(), listed.end(), e) == listed.end()) kind_->deleteElement(e);
    }
    kind_->deleteOwner(mine_);
    kind_->deleteOwner(theirs_);
    kind_ = nullptr;
  }

  void TearDown() override {
    Release();
    LeakCheckedTest::TearDown();
  }

  // Both lists read as they did after Make.
  void ExpectUnchanged(const char* what) {
    EXPECT_EQ(kind_->walk(mine_), mineBefore_) << kind_->name << ": " << what;
    EXPECT_EQ(kind_->count(mine_), 3) << kind_->name << ": " << what;
    EXPECT_EQ(kind_->walk(theirs_), theirsBefore_) << kind_->name << ": " << what;
  }

  // Elements of both owners' lists (the ones an owner deletes with itself).
  std::vector<void*> Listed() const {
    std::vector<void*> all = kind_->walk(mine_);
    const std::vector<void*> theirs = kind_->walk(theirs_);
    all.insert(all.end(), theirs.begin(), theirs.end());
    return all;
  }

  const ListKind* kind_ = nullptr;
  void* mine_ = nullptr;
  void* theirs_ = nullptr;
  void* elements_[6] = {};  // 0..2 mine, then theirs, then in no list
  std::vector<void*> mineBefore_;
  std::vector<void*> theirsBefore_;
};

TEST_F(ListMembership, AnElementAlreadyInTheListIsNotAppendedAgain) {
  for (const ListKind& kind : kKinds) {
    Make(kind, 0);
    for (int position = 0; position < 3; ++position) {
      const int result = kind.add(mine_, elements_[position]);
      EXPECT_EQ(result, kind.addAnswers ? ZT_ERR_INVALID_ARG : ZT_OK) << kind.name << " position " << position;
      ExpectUnchanged(position == 0 ? "first again" : position == 1 ? "middle again" : "last again");
    }
    Release();
  }
}

TEST_F(ListMembership, AnElementTheListDoesNotHoldIsNotRemoved) {
  struct Case {
    const char* what;
    int theirCount;
    int element;
  };
  const Case cases[] = {
      {"an element in no list", 2, 5},
      {"the only element of another owner's list", 1, 3},
      {"the first of another owner's list", 2, 3},
      {"the last of another owner's list", 2, 4},
  };
  for (const ListKind& kind : kKinds) {
    for (const Case& c : cases) {
      Make(kind, c.theirCount);
      EXPECT_EQ(kind.sub(mine_, elements_[c.element]), ZT_ERR_INVALID_ARG) << kind.name << ": " << c.what;
      ExpectUnchanged(c.what);
      Release();
    }
  }
}

}  // namespace
