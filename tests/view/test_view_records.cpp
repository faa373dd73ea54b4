// View records through the object model: the defaults of cameras, lights, viewports and the
// viewport list, the camera's use count, the viewport list's release flag and what the
// destructors free.
#include "core/core.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using orvex::test::Fresh;
using orvex::test::Params;

// Every test must give back what it allocated.
using ViewRecords = orvex::test::LeakCheckedTest;

// The published colour block defaults, written out rather than taken from the library.
void ColorBlockDefaults(ztColorBlockD* c) {
  // The expected values are literals, so a wrong default in the library cannot also slip into the
  // expectation.
  const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  // Serves both specular and emission: no highlight and no glow, with alpha kept at 1.
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(c->diffuse, diffuse, sizeof diffuse);
  std::memcpy(c->ambient, ambient, sizeof ambient);
  std::memcpy(c->specular, black, sizeof black);
  std::memcpy(c->emission, black, sizeof black);
  c->shininess = 100.0f;
}

// One row per record type. The functions take void* so that a single table can hold four unrelated
// types; each casts back to its own, so the type constant, the size and the cast of a row must
// agree. Every test that loops over the table covers a new row without further code.
const Fresh kFresh[] = {
    {"viewport list", ZT_TYPE_VIEWPORT_LIST, sizeof(ztViewPortListD),
     [](void* r) { static_cast<ztViewPortListD*>(r)->clearMask = 2; }},
    {"light", ZT_TYPE_LIGHT, sizeof(ztLightD),
     [](void* r) {
       ztLightD* l = static_cast<ztLightD*>(r);
       l->kind = 0.9f;
       // In OpenGL a cutoff of 180 means no cone at all: the light shines in every direction, and
       // the spot exponent has no effect until the cutoff is narrowed.
       l->spotCutoff = 180.0f;
       l->spotExponent = 64.0f;
       l->constantAttenuation = 1.0f;
       l->enabled = 1;
       l->frame = 1;
       ColorBlockDefaults(&l->colors);
       l->transform.scale = {1.0f, 1.0f, 1.0f};
     }},
    {"camera", ZT_TYPE_CAMERA, sizeof(ztCameraD),
     [](void* r) {
       ztCameraD* c = static_cast<ztCameraD*>(r);
       c->navigationMode = 1;
       c->perspective = 1;
       c->eye = {0.0f, 0.0f, 100.0f};
       c->up = {0.0f, 1.0f, 0.0f};
       c->navigation.scale = {1.0f, 1.0f, 1.0f};
       c->fieldOfView = 90.0f;
       // A perspective projection needs a near distance above zero.
       c->nearDistance = 1.0f;
       c->farDistance = 1000000.0f;
       // Steps of 5 through the 16 elements hit 0, 5, 10 and 15, the diagonal. That is the
       // identity whether the matrix is stored by rows or by columns.
       for (int i = 0; i < 4; ++i) c->rotationMatrix.m[i * 5] = 1.0f;
     }},
    {"viewport", ZT_TYPE_VIEWPORT, sizeof(ztViewPortD),
     [](void* r) {
       ztViewPortD* v = static_cast<ztViewPortD*>(r);
       v->widthPercent = 100.0f;
       v->heightPercent = 100.0f;
       v->visible = 1;
       v->clearMask = 1;
       v->pickable = 1;
       // These three start at -1, so an initialiser that merely cleared the record would not pass.
       v->reserved[0] = v->reserved[1] = v->reserved[2] = -1;
     }},
};

TEST_F(ViewRecords, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectNewRecordHasDefaults(f);
}

TEST_F(ViewRecords, EveryRecordOfAnArrayIsInitialised) {
  for (const Fresh& f : kFresh) orvex::test::ExpectArrayHasDefaults(f);
}

TEST_F(ViewRecords, ReinitialisingRestoresTheDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectInitRestoresDefaults(f);
}

TEST_F(ViewRecords, EmptyCountOrFailedAllocationGivesNullWithStatusOne) {
  for (const Fresh& f : kFresh) {
    orvex::test::ExpectNoRecordBelowCountOne(f);
    orvex::test::ExpectNullWhenAllocationFails(f);
  }
}

TEST_F(ViewRecords, DeletingNullDoesNothing) {
  for (const Fresh& f : kFresh) EXPECT_EQ(ztDelete(f.type, nullptr), ZT_OK) << f;
}

// ---- The camera's use count ----------------------------------------------------------------

struct UseCountCase {
  int useCount;       // use count at the first delete
  int deletesToFree;  // deletes it takes until the camera is freed
};

TEST_F(ViewRecords, CameraDeleteDropsOneUseAndFreesBelowOne) {
  // Counts of 0, 1 and -5 all free at the first delete. A count of 4 takes four: the first three
  // leave 3, 2 and 1, and the fourth frees.
  const UseCountCase cases[] = {{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {4, 4}};
  for (const UseCountCase& c : cases) {
    // Taken before the camera exists, so returning to this number means that both the camera and
    // its auxiliary block are gone.
    const long before = orvex::LiveAllocationCount();
    ztCameraD* camera = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    ASSERT_NE(camera, nullptr);
    camera->auxiliary = ztMalloc(16);
    ASSERT_NE(camera->auxiliary, nullptr);
    camera->useCount = c.useCount;
    // Runs one time fewer than deletesToFree: not at all for the rows with 1, three times for the
    // row with 4. The delete that frees comes after the loop.
    for (int i = 1; i < c.deletesToFree; ++i) {
      EXPECT_EQ(ztDelete(ZT_TYPE_CAMERA, camera), ZT_OK);
      // Kept whole, auxiliary block included, with one use less.
      EXPECT_EQ(orvex::LiveAllocationCount(), before + 2) << "use count " << c.useCount << " delete " << i;
      // The camera may be read here only because this delete was not the last one; after the
      // delete below the loop the pointer is dead.
      EXPECT_EQ(camera->useCount, c.useCount - i);
      EXPECT_EQ(camera->type, ZT_TYPE_CAMERA);
    }
    EXPECT_EQ(ztDelete(ZT_TYPE_CAMERA, camera), ZT_OK);
    EXPECT_EQ(orvex::LiveAllocationCount(), before) << "use count " << c.useCount;
  }
}

TEST_F(ViewRecords, CameraIgnoresTheReleaseFlag) {
  ztCameraD* camera = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
  ASSERT_NE(camera, nullptr);
  // The 0 leaves the release flag clear, the same setting that keeps a viewport list alive in the
  // test further down.
  ztMemParamsD p = Params(1, 0, camera);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_CAMERA, &p), ZT_OK);  // freed all the same; the fixture checks
}

// ---- Lights, viewports and the viewport list ----------------------------------------------

TEST_F(ViewRecords, LightFreesItsAuxiliaryBlock) {
  ztLightD* light = static_cast<ztLightD*>(ztNew(ZT_TYPE_LIGHT));
  ASSERT_NE(light, nullptr);
  // Nothing here frees this block by hand. If the light's destructor missed it, the leak check of
  // the fixture would fail the test.
  light->auxiliary = ztMalloc(32);
  ASSERT_NE(light->auxiliary, nullptr);
  EXPECT_EQ(ztDelete(ZT_TYPE_LIGHT, light), ZT_OK);
}

TEST_F(ViewRecords, ViewPortListIsFreedOnlyWithTheReleaseFlag) {
  ztViewPortListD* list = static_cast<ztViewPortListD*>(ztNew(ZT_TYPE_VIEWPORT_LIST));
  ASSERT_NE(list, nullptr);
  // Only the address is used. The record lives on the stack, so deleting the list must not free
  // the viewports it points to.
  ztViewPortD vp;
  // Values a fresh list would not hold, so that a delete which re-initialised the record would
  // show up in the comparison below.
  list->count = 1;
  list->first = list->last = list->current = &vp;
  list->mainWidth = 640;
  ztViewPortListD before = *list;

  // Counted with the list already allocated: the delete without the flag must leave the number as
  // it is, and the plain delete must lower it by exactly one.
  const long held = orvex::LiveAllocationCount();
  ztMemParamsD keep = Params(1, 0, list);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_VIEWPORT_LIST, &keep), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), held);
  // Neither freed nor re-initialised: the engine's embedded list survives untouched.
  EXPECT_EQ(std::memcmp(list, &before, sizeof before), 0);

  // ztDelete passes no flag of its own choosing to the caller, yet it does free the list. The list
  // is still alive at this point, so this is its first real release.
  EXPECT_EQ(ztDelete(ZT_TYPE_VIEWPORT_LIST, list), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), held - 1);
}

TEST_F(ViewRecords, ViewPortIsFreedWhateverTheReleaseFlag) {
  ztViewPortD* vp = static_cast<ztViewPortD*>(ztNew(ZT_TYPE_VIEWPORT));
  ASSERT_NE(vp, nullptr);
  // Same parameters as for the list above, opposite outcome: the viewport goes even with the flag
  // clear, and the fixture would report it if it stayed.
  ztMemParamsD p = Params(1, 0, vp);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_VIEWPORT, &p), ZT_OK);
}

}  // namespace
