// Engine instances without a rendering context: database with the default material, scratch
// buffer, deletion with everything in the database, and the log record.
#include "core/core.h"
#include "core/log.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

using orvex::test::NewDetachedEngine;

// The default material is the first record added, so it sits in list 0 at slot 0 and is the whole
// content of the new database. The instance must not become the current engine.
TEST(Engine, NewInstanceHoldsOneDefaultMaterialWithOnePass) {
  long before = orvex::LiveAllocationCount();
  ztEngineD* e = NewDetachedEngine();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->world, nullptr);
  EXPECT_NE(e->scratch, nullptr);
  ASSERT_NE(e->database, nullptr);
  EXPECT_EQ(e->database->total, 1);
  ASSERT_EQ(e->database->lists[0].count, 1);
  ztMaterialD* m = static_cast<ztMaterialD*>(e->database->lists[0].entries[0]);
  EXPECT_EQ(m->type, ZT_TYPE_MATERIAL);
  EXPECT_EQ(m->slot, 0);
  ASSERT_EQ(m->passes.count, 1);
  EXPECT_EQ(m->passes.first->enabled, 1);
  EXPECT_EQ(e->viewports.type, ZT_TYPE_VIEWPORT_LIST);
  EXPECT_EQ(e->viewports.clearMask, 2);
  EXPECT_EQ(orvex::CurrentEngine(), nullptr);
  ztDelete(ZT_TYPE_ENGINE, e);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

// The current controller is global state shared by the tests. The first assertion makes sure none
// is set, as the result would otherwise say nothing about creation without one.
TEST(Engine, CreationWithoutAControllerDoesNotMakeItCurrent) {
  ASSERT_EQ(orvex::CurrentController(), nullptr);
  ztEngineD* e = static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(orvex::CurrentEngine(), nullptr);
  ztDelete(ZT_TYPE_ENGINE, e);
}

TEST(Engine, DeletingAnInstanceDeletesItsWholeWorld) {
  long before = orvex::LiveAllocationCount();
  ztEngineD* e = NewDetachedEngine();
  ztWorldD* w = static_cast<ztWorldD*>(ztNew(ZT_TYPE_WORLD));
  ASSERT_EQ(ztAddResource(e->database, w), ZT_OK);
  e->world = w;
  ztSceneNodeD* s = static_cast<ztSceneNodeD*>(ztNew(ZT_TYPE_SCENE_NODE));
  ztAddResource(e->database, s);
  ztLinkNodes(w, s);
  // Forty objects and forty models take both lists past their first 32 entries, so the deletion
  // also covers grown arrays.
  for (int i = 0; i < 40; ++i) {  // enough to grow the object and model lists
    ztObjectNodeD* o = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
    ztModelNodeD* m = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    ztAddResource(e->database, o);
    ztAddResource(e->database, m);
    ztLinkNodes(s, o);
    ztLinkNodes(o, m);
    // The triangles are not added to the database. The link makes the model their owner, and the
    // model's release frees them by its kind.
    ztLinkNodes(m, ztNew(ZT_TYPE_TRIANGLES_INDEP));
    m->name = ztStrCopy("model");
  }
  ztCameraD* c = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
  ztAddResource(e->database, c);
  ztLinkNodes(w, c);
  ztLightD* l = static_cast<ztLightD*>(ztNew(ZT_TYPE_LIGHT));
  ztAddResource(e->database, l);
  ztLinkNodes(w, l);
  // The default material, the world, the scene, forty objects with forty models, and the camera
  // with the light make 85. The forty contents are not counted.
  EXPECT_EQ(e->database->total, 1 + 1 + 1 + 80 + 2);
  ztDelete(ZT_TYPE_ENGINE, e);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
}

// The loop ends by itself: once n is larger than the number of allocations a creation makes, the
// armed failure is not reached and the creation succeeds.
TEST(Engine, EveryAllocationFailureFailsCleanly) {
  long before = orvex::LiveAllocationCount();
  // Fail each allocation of the creation in turn; each must give null, -120 and no leak.
  for (int n = 1;; ++n) {
    orvex::FailAllocationAfter(n);
    int status = 0;
    ztEngineD* e = NewDetachedEngine(&status);
    // Switched off before anything else runs. In the successful round the failure is still pending
    // and would hit a later allocation.
    orvex::FailAllocationAfter(0);
    if (e != nullptr) {
      EXPECT_EQ(status, ZT_OK);
      ztDelete(ZT_TYPE_ENGINE, e);
      // The successful n is one more than the number of allocations, so this demands at least 20
      // of them: the 19 of the database and one beyond.
      EXPECT_GT(n, 20);  // the database alone makes 19 blocks
      break;
    }
    EXPECT_EQ(status, ZT_ERR_ALLOC) << "allocation " << n;
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << "allocation " << n;
  }
}

TEST(Log, DefaultsSettingsAndRelease) {
  long before = orvex::LiveAllocationCount();
  ztLogD* log = orvex::CreateLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->count, 0);
  EXPECT_EQ(log->limit, 1024);
  EXPECT_STREQ(log->fileName, "./Orvex.txt");
  EXPECT_EQ(log->mode, 0);
  EXPECT_EQ(log->file, nullptr);
  ASSERT_NE(log->buffer, nullptr);
  // The last byte of a 4096 byte buffer, which must start out zeroed.
  EXPECT_EQ(static_cast<unsigned char*>(log->buffer)[4095], 0);
  EXPECT_EQ(orvex::SetLogMode(log, 0, "other.txt"), ZT_OK);
  EXPECT_EQ(log->mode, 0);
  EXPECT_STREQ(log->fileName, "other.txt");
  // A null name changes the mode and keeps the file name set before.
  EXPECT_EQ(orvex::SetLogMode(log, 3, nullptr), ZT_OK);
  EXPECT_EQ(log->mode, 3);
  EXPECT_STREQ(log->fileName, "other.txt");
  // Entries a host added are released with the log.
  for (int i = 0; i < 3; ++i) {
    // Entry and text come from the library's own allocation calls, because DestroyLog frees them
    // and the live count has to balance.
    ztLogEntryD* entry = static_cast<ztLogEntryD*>(ztCalloc(1, sizeof(ztLogEntryD)));
    entry->text = ztStrCopy("entry");
    // New entries go in at the tail, with next pointing at the older entry. After three rounds
    // next leads from the third over the second to the first, which is the head, so a walk along
    // next has to start at the tail.
    entry->next = log->tail;
    if (log->tail != nullptr) log->tail->previous = entry;
    log->tail = entry;
    if (log->head == nullptr) log->head = entry;
    log->count += 1;
  }
  orvex::DestroyLog(log);
  EXPECT_EQ(orvex::LiveAllocationCount(), before);
  EXPECT_EQ(orvex::SetLogMode(nullptr, 1, nullptr), ZT_ERR_INVALID_ARG);
}

}  // namespace
