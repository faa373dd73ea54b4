// The object model's dispatch: counts, status, initialisers and release rules by type code.
#include "core/core.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

using orvex::test::Params;

// Creates count records of a type through ztNewXt and reports record and status.
struct NewResult {
  // Null does not mean failure by itself: a type without storage also yields null with ZT_OK, so
  // read it together with status.
  void* record;
  int status;
};

// ztNewXt hands the pointer back twice, as its return value and in the parameter block, and the
// two must agree. The status comes back only through the block, which is why it is copied out
// before the block goes out of scope.
NewResult NewWithCount(int type, int count) {
  ztMemParamsD p = Params(count);
  void* r = ztNewXt(type, &p);
  EXPECT_EQ(r, p.record);
  return {r, p.status};
}

TEST(MemParams, Defaults) {
  ztMemParamsD p;
  // Scribbling first means a field the initialiser skips cannot pass by happening to hold its
  // default already.
  orvex::test::Scribble(&p, 0x5A);
  ztInitMemParams(&p);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.initialise, 1);
  EXPECT_EQ(p.release, 1);
  EXPECT_EQ(p.record, nullptr);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.flags, 0u);
}

// A count of 0 is not an error for either group: status is ZT_OK throughout, and only the presence
// of a block differs.
TEST(ObjectModel, CountBelowOneFollowsEachTypesRule) {
  struct Case { int type; bool allocates; };
  const Case cases[] = {
      {ZT_TYPE_SCENE_NODE, true},  {ZT_TYPE_WORLD, true},           {ZT_TYPE_TRANSFORM, true},
      {ZT_TYPE_VECTOR3_A, true},   {ZT_TYPE_EMPTY_CONTENT_1500, false}, {ZT_TYPE_MODEL_CONTENT, false},
      {ZT_TYPE_RESERVED_200700, false},
  };
  for (const Case& c : cases) {
    NewResult r = NewWithCount(c.type, 0);
    EXPECT_EQ(r.status, ZT_OK) << c.type;
    EXPECT_EQ(r.record != nullptr, c.allocates) << c.type;
    ztFree(r.record);  // a zero-count block owns nothing
  }
}

TEST(ObjectModel, UnknownTypesAreRejected) {
  NewResult r = NewWithCount(12345, 1);
  EXPECT_EQ(r.record, nullptr);
  EXPECT_EQ(r.status, ZT_ERR_INVALID_ARG);
  // A real address is passed so that the rejection can only come from the type code, not from a
  // null record.
  int dummy = 0;
  EXPECT_EQ(ztInit(12345, &dummy), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztDelete(12345, &dummy), ZT_ERR_INVALID_ARG);
  // The engine type is refused by both initialisers, although ztDelete accepts the same code with
  // a null record.
  EXPECT_EQ(ztInit(ZT_TYPE_ENGINE, &dummy), ZT_ERR_INVALID_ARG);
  ztMemParamsD p = Params(1, 1, &dummy);
  EXPECT_EQ(ztInitXt(ZT_TYPE_ENGINE, &p), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(p.status, ZT_ERR_INVALID_ARG);
}

TEST(ObjectModel, RecordsWithoutStorageYieldNullAndDeleteQuietly) {
  for (int type : {ZT_TYPE_RESERVED_200700, ZT_TYPE_RESERVED_200800}) {
    NewResult r = NewWithCount(type, 1);
    EXPECT_EQ(r.record, nullptr);
    EXPECT_EQ(r.status, ZT_OK);
    // The value 7 must survive both calls, which shows that neither writes through the pointer;
    // being a local, it could not be freed either.
    int dummy = 7;
    EXPECT_EQ(ztDelete(type, &dummy), ZT_OK);
    EXPECT_EQ(ztInit(type, &dummy), ZT_OK);
    EXPECT_EQ(dummy, 7);
  }
}

TEST(ObjectModel, ValueElementDefaults) {
  // Three elements show that the defaults reach the whole array, not just its first transform.
  ztMemParamsD p = Params(3);
  ztTransformD* t = static_cast<ztTransformD*>(ztNewXt(ZT_TYPE_TRANSFORM, &p));
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t[i].translation.x, 0.0f);
    EXPECT_EQ(t[i].rotation.z, 0.0f);
    EXPECT_EQ(t[i].scale.x, 1.0f);
    EXPECT_EQ(t[i].scale.z, 1.0f);
  }
  // The block used for creation also describes the array to ztDeleteXt, with record naming its
  // first element.
  p.record = t;
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_TRANSFORM, &p), ZT_OK);
  ztC4FD* c = static_cast<ztC4FD*>(ztNew(ZT_TYPE_C4F));
  EXPECT_EQ(c->r, 0.0f);
  EXPECT_EQ(c->a, 1.0f);
  ztDelete(ZT_TYPE_C4F, c);
  ztC4UBD* b = static_cast<ztC4UBD*>(ztNew(ZT_TYPE_C4UB));
  EXPECT_EQ(b->a, 255);
  ztDelete(ZT_TYPE_C4UB, b);
}

TEST(ObjectModel, UninitialisedCreationLeavesMemoryAlone) {
  ztMemParamsD p = Params(1);
  p.initialise = 0;
  ztSceneNodeD* s = static_cast<ztSceneNodeD*>(ztNewXt(ZT_TYPE_SCENE_NODE, &p));
  ASSERT_NE(s, nullptr);
  std::memset(s, 0, sizeof *s);  // the caller initialises; the destructor must cope with zeros
  EXPECT_EQ(ztInit(ZT_TYPE_SCENE_NODE, s), ZT_OK);
  // After the memset slot and type both read 0, so -1 and the type code prove that ztInit wrote
  // them.
  EXPECT_EQ(s->slot, -1);
  EXPECT_EQ(s->type, ZT_TYPE_SCENE_NODE);
  ztDelete(ZT_TYPE_SCENE_NODE, s);
}

TEST(SceneNodes, BodyDefaultsAndHeaders) {
  for (int type : {ZT_TYPE_SCENE_NODE, ZT_TYPE_OBJECT_NODE, ZT_TYPE_MODEL_NODE}) {
    void* rec = ztNew(type);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(orvex::RecordSlot(rec), -1);
    EXPECT_EQ(orvex::RecordType(rec), type);
    // The body starts 8 bytes into all three node records, behind the slot and type, so one cast
    // serves them all. Changing the header of any one of them breaks this read.
    const ztNodeBodyD* body = reinterpret_cast<const ztNodeBodyD*>(static_cast<char*>(rec) + 8);
    EXPECT_EQ(body->visible, 1);
    EXPECT_EQ(body->flag1, 1);
    EXPECT_EQ(body->drawFlagA, 1);
    EXPECT_EQ(body->drawFlagB, 1);
    EXPECT_EQ(body->animate, 1);
    EXPECT_EQ(body->buffersStale, 1);
    EXPECT_EQ(body->flag6, 1);
    EXPECT_EQ(body->flag7, 0);
    EXPECT_EQ(body->transform, nullptr);
    EXPECT_EQ(body->lights.count, 0);
    EXPECT_EQ(body->material, nullptr);
    ztDelete(type, rec);
  }
}

// Nothing here sets up an engine, so the case relies on no earlier test in the process having left
// one current.
TEST(SceneNodes, WorldWithoutCurrentEngineHasNoMaterial) {
  ztWorldD* w = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->type, ZT_TYPE_WORLD);
  EXPECT_EQ(w->material, nullptr);
  EXPECT_EQ(w->ambient.a, 1.0f);
  EXPECT_EQ(w->ambient.r, 0.0f);
  ztDelete(ZT_TYPE_WORLD, w);
}

TEST(SceneNodes, DestructorsReleaseWhatNodesOwn) {
  long before = orvex::LiveAllocationCount();
  ztSceneNodeD* s = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
  s->body.transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  s->fog = static_cast<ztFogD*>(ztNew(ZT_TYPE_FOG));
  s->name = ztStrCopy("scene");
  // Only the second string is set, so the destructor has to cope with an empty entry before a used
  // one.
  s->userStrings[1] = ztStrCopy("note");
  ztDelete(ZT_TYPE_SCENE_NODE, s);
  ztWorldD* w = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
  w->transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  w->userStrings[0] = ztStrCopy("w");
  ztDelete(ZT_TYPE_WORLD, w);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

TEST(SceneNodes, ModelReleasesContentByKind) {
  long before = orvex::LiveAllocationCount();
  ztModelNodeD* m = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  // Kind and content are set by hand instead of through ztLinkNodes, so the two must match: the
  // destructor chooses what to release from the kind.
  m->modelKind = ZT_MODEL_TRIANGLES_INDEP;
  m->content = ztNew(ZT_TYPE_TRIANGLES_INDEP);
  ASSERT_NE(m->content, nullptr);
  m->name = ztStrCopy("model");
  ztDelete(ZT_TYPE_MODEL_NODE, m);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
  // Kind 1100 content is not the model's to release.
  void* empty = ztNew(ZT_TYPE_EMPTY_CONTENT_1100);
  m = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  m->modelKind = ZT_MODEL_EMPTY_1100;
  m->content = empty;
  ztDelete(ZT_TYPE_MODEL_NODE, m);
  // The one allocation above the starting count is the content record, which outlived its model
  // and is still the caller's to delete.
  EXPECT_EQ(orvex::LiveAllocationCount(), before + 1);
  ztDelete(ZT_TYPE_EMPTY_CONTENT_1100, empty);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

TEST(ObjectModel, DeleteAcceptsNull) {
  // The engine type is included because a null record is accepted even for a type that ztInit
  // refuses.
  for (int type : {ZT_TYPE_WORLD, ZT_TYPE_MODEL_NODE, ZT_TYPE_TRANSFORM, ZT_TYPE_ENGINE}) {
    EXPECT_EQ(ztDelete(type, nullptr), ZT_OK);
  }
}

}  // namespace
