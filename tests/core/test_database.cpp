// Resource databases: growth, swap-remove, lookup, camera use counts, creation shortcut and
// recursive removal.
#include "core/core.h"
#include "core/database.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A database on its own, destroyed with everything in it.
class DatabaseTest : public ::testing::Test {
 protected:
  // The live block count is read before CreateDatabase, so the database's own blocks are part of
  // the balance that TearDown checks.
  void SetUp() override {
    liveBefore_ = orvex::LiveAllocationCount();
    db_ = orvex::CreateDatabase();
    ASSERT_NE(db_, nullptr);
  }
  // Destroying the database must also release the records still in it, so tests do not delete what
  // they added. A record that stays outside the database has to be deleted by its test, or the
  // count ends too high.
  void TearDown() override {
    orvex::DestroyDatabase(db_);
    EXPECT_EQ(orvex::LiveAllocationCount(), liveBefore_) << "database left blocks allocated";
  }
  // A new record of a type, added to the database.
  void* Add(int type) {
    // A failed add is reported without ending the test, and the record is returned either way.
    void* rec = ztNew(type);
    EXPECT_EQ(ztAddResource(db_, rec), ZT_OK);
    return rec;
  }
  ztDataBaseD* db_ = nullptr;
  long liveBefore_ = 0;
};

// The 33rd add is the first that does not fit into a block of 32 entries. Growth may move the
// array, so entries are read through the list record, and no entry pointer is kept across an add.
TEST_F(DatabaseTest, GrowsAtThe33rdAddAndKeepsSlots) {
  std::vector<void*> lights;
  for (int i = 0; i < 33; ++i) lights.push_back(Add(ZT_TYPE_LIGHT));
  const ztResourceListD& list = db_->lists[ztResourceListIndex(ZT_TYPE_LIGHT)];
  EXPECT_EQ(list.count, 33);
  EXPECT_EQ(db_->total, 33);
  for (int i = 0; i < 33; ++i) {
    EXPECT_EQ(list.entries[i], lights[i]);
    EXPECT_EQ(orvex::RecordSlot(lights[i]), i);
  }
}

// With 32 lights the first block is full, so the next add has to grow the array.
TEST_F(DatabaseTest, GrowthFailureChangesNothing) {
  for (int i = 0; i < 32; ++i) Add(ZT_TYPE_LIGHT);
  // The record is made before the failure is armed. Otherwise the failing allocation would be the
  // record's own and the growth would not be tested.
  void* extra = ztNew(ZT_TYPE_LIGHT);
  orvex::FailAllocationAfter(1);
  EXPECT_EQ(ztAddResource(db_, extra), 0);
  orvex::FailAllocationAfter(0);
  // Slot -1 marks a record that is in no list. It must still be -1 here, because the later add of
  // the same record has to succeed rather than report a duplicate. That second add also hands the
  // record to the database, which frees it in TearDown.
  EXPECT_EQ(orvex::RecordSlot(extra), -1);
  EXPECT_EQ(db_->lists[ztResourceListIndex(ZT_TYPE_LIGHT)].count, 32);
  EXPECT_EQ(ztAddResource(db_, extra), ZT_OK);
}

// The 1281 adds fill 40 blocks of 32 and start a 41st, so the rule is checked on both sides of
// each block boundary.
TEST_F(DatabaseTest, EachGrowthAddsThirtyTwoEmptyEntries) {
  const ztResourceListD& list = db_->lists[ztResourceListIndex(ZT_TYPE_LIGHT)];
  for (int i = 0; i < 32 * 40 + 1; ++i) {
    Add(ZT_TYPE_LIGHT);
    // Rounds the count up to a multiple of 32 by integer division: 32 gives 63 / 32 * 32 = 32, and
    // 33 gives 64 / 32 * 32 = 64. On a full block the inner loop has nothing to check, and just
    // after a growth it checks 31 entries.
    const int capacity = (list.count + 31) / 32 * 32;
    for (int k = list.count; k < capacity; ++k) ASSERT_EQ(list.entries[k], nullptr) << "after " << list.count << " adds";
  }
  for (int i = 0; i < list.count; ++i) ASSERT_EQ(orvex::RecordSlot(list.entries[i]), i);
}

// After 2048 adds the list is exactly full at 64 blocks, so the one measured add must grow it.
TEST_F(DatabaseTest, GrowingALongListCostsOnlyTheNewEntries) {
  const ztResourceListD& list = db_->lists[ztResourceListIndex(ZT_TYPE_LIGHT)];
  for (int i = 0; i < 32 * 64; ++i) Add(ZT_TYPE_LIGHT);
  // Made before the two counters are read, so that the record's own allocation stays out of the
  // measured difference.
  void* extra = ztNew(ZT_TYPE_LIGHT);
  const long long before = orvex::TotalAllocatedBytes();
  const long blocksBefore = orvex::TotalAllocationCount();
  ASSERT_EQ(ztAddResource(db_, extra), ZT_OK);
  // Growth must account for 32 new pointers. A fresh array would account for 2080 of them, and
  // adding n records would then cost time and memory in proportion to n squared.
  EXPECT_EQ(orvex::TotalAllocatedBytes() - before, static_cast<long long>(32 * sizeof(void*)))
      << "the array is grown in place, not allocated afresh";
  EXPECT_EQ(orvex::TotalAllocationCount() - blocksBefore, 1);
  EXPECT_EQ(list.entries[32 * 64], extra);
}

// Three records shrink to two, then to none: the first removal takes one texture, and the second
// takes the other texture with the image, since no texture shows it any more.
TEST_F(DatabaseTest, RecursiveRemovalKeepsAnImageAnotherTextureShows) {
  ztImageD* image = static_cast<ztImageD*>(Add(ZT_TYPE_IMAGE));
  ztTextureD* first = static_cast<ztTextureD*>(Add(ZT_TYPE_TEXTURE));
  ztTextureD* second = static_cast<ztTextureD*>(Add(ZT_TYPE_TEXTURE));
  first->image = image;
  second->image = image;
  EXPECT_EQ(ztSubResourceRecurse(db_, first, 0), ZT_OK);
  EXPECT_EQ(db_->total, 2) << "the image stays for the second texture";
  // Reads the type out of the image record itself, so the image must still be a live record and
  // not just an address left in the texture.
  EXPECT_EQ(orvex::RecordType(second->image), ZT_TYPE_IMAGE);
  EXPECT_EQ(ztSubResourceRecurse(db_, second, 0), ZT_OK);
  EXPECT_EQ(db_->total, 0) << "and goes with it";
}

// The second add must leave the total at 1. A repeated entry would put one record into two slots,
// and it would be released twice when the database goes.
TEST_F(DatabaseTest, AddTwiceWarnsAndRejectsTypesWithoutList) {
  void* m = Add(ZT_TYPE_MATERIAL);
  EXPECT_EQ(ztAddResource(db_, m), ZT_WARN_IN_DATABASE);
  EXPECT_EQ(db_->total, 1);
  EXPECT_EQ(ztAddResource(nullptr, m), ZT_ERR_INVALID_ARG);
  EXPECT_EQ(ztAddResource(db_, nullptr), ZT_ERR_INVALID_ARG);
  // A viewport list has no resource list to go into. The refused record still belongs to the
  // caller, so it is deleted here.
  void* list = ztNew(ZT_TYPE_VIEWPORT_LIST);
  EXPECT_EQ(ztAddResource(db_, list), ZT_ERR_INVALID_ARG);
  ztDelete(ZT_TYPE_VIEWPORT_LIST, list);
}

// Removal keeps the array dense without shifting it: a leaves slot 0, c moves there from slot 2
// and gets its slot number rewritten, and b stays at 1. The order of records is therefore not
// kept. The test does not delete a or b, so the leak check passes only if removal frees the record
// as well, and neither may be read afterwards.
TEST_F(DatabaseTest, RemoveMovesTheLastRecordIntoTheFreedSlot) {
  void* a = Add(ZT_TYPE_SCENE_NODE);
  void* b = Add(ZT_TYPE_SCENE_NODE);
  void* c = Add(ZT_TYPE_SCENE_NODE);
  EXPECT_EQ(ztSubResource(db_, a), ZT_OK);
  const ztResourceListD& list = db_->lists[ztResourceListIndex(ZT_TYPE_SCENE_NODE)];
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.entries[0], c);
  EXPECT_EQ(list.entries[1], b);
  EXPECT_EQ(list.entries[2], nullptr);
  EXPECT_EQ(orvex::RecordSlot(c), 0);
  EXPECT_EQ(db_->total, 2);
  EXPECT_EQ(ztSubResource(db_, b), ZT_OK);  // the last one: nothing moves
  EXPECT_EQ(list.entries[0], c);
}

// First a record with slot -1, then one with a slot that is in range but occupied by another
// record. The second case shows that removal must compare the entry with the record, not just
// check the slot; trusting the slot would drop the wrong object.
TEST_F(DatabaseTest, RemoveRefusesRecordsNotInThisDatabase) {
  void* loose = ztNew(ZT_TYPE_OBJECT_NODE);
  EXPECT_EQ(ztSubResource(db_, loose), ZT_ERR_NOT_IN_DATABASE);
  // A record whose slot points into this database but at another record.
  Add(ZT_TYPE_OBJECT_NODE);
  orvex::SetRecordSlot(loose, 0);
  EXPECT_EQ(ztSubResource(db_, loose), ZT_ERR_NOT_IN_DATABASE);
  EXPECT_EQ(db_->total, 1);
  ztDelete(ZT_TYPE_OBJECT_NODE, loose);
}

// Names are compared with case, and within one type. They are set with ztStrCopy because the
// records free their names on release, which a string literal would not survive.
TEST_F(DatabaseTest, FindsMaterialsAndModelsByExactName) {
  ztMaterialD* m1 = static_cast<ztMaterialD*>(Add(ZT_TYPE_MATERIAL));
  ztMaterialD* m2 = static_cast<ztMaterialD*>(Add(ZT_TYPE_MATERIAL));
  Add(ZT_TYPE_MATERIAL);  // unnamed: skipped
  m1->name = ztStrCopy("Stone");
  m2->name = ztStrCopy("stone");
  ztModelNodeD* model = static_cast<ztModelNodeD*>(Add(ZT_TYPE_MODEL_NODE));
  model->name = ztStrCopy("x");
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(Add(ZT_TYPE_OBJECT_NODE));
  object->name = ztStrCopy("x");
  EXPECT_EQ(ztFindResource(db_, ZT_TYPE_MATERIAL, "stone"), m2);
  EXPECT_EQ(ztFindResource(db_, ZT_TYPE_MATERIAL, "Stone"), m1);
  EXPECT_EQ(ztFindResource(db_, ZT_TYPE_MATERIAL, "STONE"), nullptr);
  EXPECT_EQ(ztFindResource(db_, ZT_TYPE_MODEL_NODE, "x"), model);
  // An object named x exists, yet the result is null: the lookup does not cover object nodes. A
  // null result is therefore no proof that the name is unused.
  EXPECT_EQ(ztFindResource(db_, ZT_TYPE_OBJECT_NODE, "x"), nullptr);
  EXPECT_EQ(ztFindResource(db_, ZT_TYPE_MATERIAL, nullptr), nullptr);
}

// The first removal takes the count from 2 to 1 and answers with the camera's type code instead of
// ZT_OK, which tells the caller that the record is still there. The second one removes it, so the
// camera is not read after that.
TEST_F(DatabaseTest, CameraInUseStaysUntilItsLastUse) {
  ztCameraD* camera = static_cast<ztCameraD*>(Add(ZT_TYPE_CAMERA));
  camera->useCount = 2;
  EXPECT_EQ(ztSubResource(db_, camera), ZT_TYPE_CAMERA);
  EXPECT_EQ(camera->useCount, 1);
  EXPECT_EQ(db_->lists[ztResourceListIndex(ZT_TYPE_CAMERA)].count, 1);
  EXPECT_EQ(ztSubResource(db_, camera), ZT_OK);
  EXPECT_EQ(db_->lists[ztResourceListIndex(ZT_TYPE_CAMERA)].count, 0);
}

// A plain removal would take off one use and leave the camera in its list, so destruction cannot
// expect one such call to be enough for a record.
TEST_F(DatabaseTest, DestroyingTheDatabaseReleasesCamerasStillInUse) {
  ztCameraD* camera = static_cast<ztCameraD*>(Add(ZT_TYPE_CAMERA));
  camera->useCount = 5;  // TearDown proves it is freed and the loop ends
}

// Six records go in. The removal takes root, child, the two models of root and the model below
// child, which leaves the unrelated object.
TEST_F(DatabaseTest, RecursiveRemovalOfAnObjectTakesItsSubtree) {
  ztObjectNodeD* root = static_cast<ztObjectNodeD*>(Add(ZT_TYPE_OBJECT_NODE));
  ztObjectNodeD* child = static_cast<ztObjectNodeD*>(Add(ZT_TYPE_OBJECT_NODE));
  ztModelNodeD* m1 = static_cast<ztModelNodeD*>(Add(ZT_TYPE_MODEL_NODE));
  ztModelNodeD* m2 = static_cast<ztModelNodeD*>(Add(ZT_TYPE_MODEL_NODE));
  ztModelNodeD* grandModel = static_cast<ztModelNodeD*>(Add(ZT_TYPE_MODEL_NODE));
  Add(ZT_TYPE_OBJECT_NODE);  // unrelated, stays
  ASSERT_EQ(ztLinkNodes(root, child), ZT_OK);
  ASSERT_EQ(ztLinkNodes(root, m1), ZT_OK);
  ASSERT_EQ(ztLinkNodes(root, m2), ZT_OK);
  ASSERT_EQ(ztLinkNodes(child, grandModel), ZT_OK);
  EXPECT_EQ(ztSubResourceRecurse(db_, root, 0), ZT_OK);
  EXPECT_EQ(db_->lists[ztResourceListIndex(ZT_TYPE_OBJECT_NODE)].count, 1);
  EXPECT_EQ(db_->lists[ztResourceListIndex(ZT_TYPE_MODEL_NODE)].count, 0);
  EXPECT_EQ(db_->total, 1);
}

// Lists that a host rewired into a cycle (a under b under a) are removed once each: the
// removal neither follows the cycle without end nor deletes a node it is still reading.
TEST_F(DatabaseTest, RecursiveRemovalEndsAtACycleOfLinks) {
  ztObjectNodeD* a = static_cast<ztObjectNodeD*>(Add(ZT_TYPE_OBJECT_NODE));
  ztObjectNodeD* b = static_cast<ztObjectNodeD*>(Add(ZT_TYPE_OBJECT_NODE));
  ASSERT_EQ(ztLinkNodes(a, b), ZT_OK);
  ASSERT_EQ(ztLinkNodes(b, Add(ZT_TYPE_MODEL_NODE)), ZT_OK);
  // Written by hand because ztLinkNodes refuses to hang an object under its own descendant. The
  // list has count 1 with a as first and last entry, so a leads to b and b back to a.
  b->objects = ztObjectListD{1, a, a};
  EXPECT_EQ(ztSubResourceRecurse(db_, a, 0), ZT_OK);
  EXPECT_EQ(db_->total, 0);
}

// A child that is in no database stays when its parent is removed, free to be linked again.
TEST_F(DatabaseTest, RecursiveRemovalFreesTheLinksOfChildrenThatStay) {
  ztObjectNodeD* root = static_cast<ztObjectNodeD*>(Add(ZT_TYPE_OBJECT_NODE));
  ztObjectNodeD* outside[2];
  for (ztObjectNodeD*& o : outside) {
    o = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
    ASSERT_EQ(ztLinkNodes(root, o), ZT_OK);
  }
  // The outside nodes were chained to each other in root's list. Their links must be cleared when
  // root goes, or a later link would start from stale neighbours.
  EXPECT_EQ(ztSubResourceRecurse(db_, root, 0), ZT_OK);
  ztObjectNodeD* parent = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  for (ztObjectNodeD* o : outside) {
    EXPECT_EQ(o->next, nullptr);
    EXPECT_EQ(o->previous, nullptr);
    EXPECT_EQ(ztLinkNodes(parent, o), ZT_OK);
  }
  EXPECT_EQ(parent->objects.count, 2);
  // Deleting an object node does not delete its children, and none of these three is in the
  // database, so the test deletes them one by one.
  for (ztObjectNodeD* o : outside) ztDelete(ZT_TYPE_OBJECT_NODE, o);
  ztDelete(ZT_TYPE_OBJECT_NODE, parent);
}

// Five records go in. Removing the quad takes its texture and, through that, the image, leaving
// two. Removing the sprite leaves its material, so one record remains.
TEST_F(DatabaseTest, RecursiveRemovalFollowsResourceReferences) {
  ztTextureD* texture = static_cast<ztTextureD*>(Add(ZT_TYPE_TEXTURE));
  ztImageD* image = static_cast<ztImageD*>(Add(ZT_TYPE_IMAGE));
  texture->image = image;
  ztQuadSpriteD* quad = static_cast<ztQuadSpriteD*>(Add(ZT_TYPE_QUAD_SPRITE));
  quad->texture = texture;
  ztSpriteD* sprite = static_cast<ztSpriteD*>(Add(ZT_TYPE_SPRITE));
  sprite->material = static_cast<ztMaterialD*>(Add(ZT_TYPE_MATERIAL));  // shared: stays
  EXPECT_EQ(ztSubResourceRecurse(db_, quad, 0), ZT_OK);
  EXPECT_EQ(db_->total, 2);
  EXPECT_EQ(ztSubResourceRecurse(db_, sprite, 0), ZT_OK);
  EXPECT_EQ(db_->total, 1);
  EXPECT_EQ(ztSubResourceRecurse(db_, nullptr, 0), ZT_ERR_INVALID_ARG);
}

// Unlike an object node, a world does not take the nodes below it along. The scene stays in the
// database and is released in TearDown.
TEST_F(DatabaseTest, RecursiveRemovalOfAWorldLeavesItsScenes) {
  ztWorldD* world = static_cast<ztWorldD*>(Add(ZT_TYPE_WORLD));
  ztSceneNodeD* scene = static_cast<ztSceneNodeD*>(Add(ZT_TYPE_SCENE_NODE));
  ASSERT_EQ(ztLinkNodes(world, scene), ZT_OK);
  EXPECT_EQ(ztSubResourceRecurse(db_, world, 0), ZT_OK);
  EXPECT_EQ(db_->total, 1);
}

}  // namespace
