// View records through the object model: the defaults of cameras, lights, viewports and the
// viewport list, the camera's use count, the viewport list's release flag and what the
// destructors free.
#include "core/core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Every test must give back what it allocated.
class ViewRecords : public ::testing::Test {
 protected:
  void SetUp() override { live_ = orvex::LiveAllocationCount(); }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(orvex::LiveAllocationCount(), live_) << "blocks leaked";
  }
  long live_ = 0;
};

// The published colour block defaults, written out rather than taken from the library.
void ColorBlockDefaults(ztColorBlockD* c) {
  const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(c->diffuse, diffuse, sizeof diffuse);
  std::memcpy(c->ambient, ambient, sizeof ambient);
  std::memcpy(c->specular, black, sizeof black);
  std::memcpy(c->emission, black, sizeof black);
  c->shininess = 100.0f;
}

// The record a fresh ztNew(type) must equal byte for byte (padding included).
struct Fresh {
  int type;
  size_t size;
  std::function<void(void*)> fields;  // the non-zero fields beyond the header
};

const Fresh kFresh[] = {
    {ZT_TYPE_VIEWPORT_LIST, sizeof(ztViewPortListD),
     [](void* r) { static_cast<ztViewPortListD*>(r)->clearMask = 2; }},
    {ZT_TYPE_LIGHT, sizeof(ztLightD),
     [](void* r) {
       ztLightD* l = static_cast<ztLightD*>(r);
       l->kind = 0.9f;
       l->spotCutoff = 180.0f;
       l->spotExponent = 64.0f;
       l->constantAttenuation = 1.0f;
       l->enabled = 1;
       l->frame = 1;
       ColorBlockDefaults(&l->colors);
       l->transform.scale = {1.0f, 1.0f, 1.0f};
     }},
    {ZT_TYPE_CAMERA, sizeof(ztCameraD),
     [](void* r) {
       ztCameraD* c = static_cast<ztCameraD*>(r);
       c->navigationMode = 1;
       c->perspective = 1;
       c->eye = {0.0f, 0.0f, 100.0f};
       c->up = {0.0f, 1.0f, 0.0f};
       c->navigation.scale = {1.0f, 1.0f, 1.0f};
       c->fieldOfView = 90.0f;
       c->nearDistance = 1.0f;
       c->farDistance = 1000000.0f;
       for (int i = 0; i < 4; ++i) c->rotationMatrix.m[i * 5] = 1.0f;
     }},
    {ZT_TYPE_VIEWPORT, sizeof(ztViewPortD),
     [](void* r) {
       ztViewPortD* v = static_cast<ztViewPortD*>(r);
       v->widthPercent = 100.0f;
       v->heightPercent = 100.0f;
       v->visible = 1;
       v->clearMask = 1;
       v->pickable = 1;
       v->reserved[0] = v->reserved[1] = v->reserved[2] = -1;
     }},
};

// The expected bytes of a fresh record.
std::vector<unsigned char> Expected(const Fresh& f) {
  std::vector<unsigned char> bytes(f.size, 0);
  int* words = reinterpret_cast<int*>(bytes.data());
  words[0] = -1;
  words[1] = f.type;
  f.fields(bytes.data());
  return bytes;
}

// Offset of the first byte where rec differs from the expectation, or -1.
long FirstDifference(const void* rec, const std::vector<unsigned char>& expected) {
  const unsigned char* p = static_cast<const unsigned char*>(rec);
  for (size_t i = 0; i < expected.size(); ++i)
    if (p[i] != expected[i]) return static_cast<long>(i);
  return -1;
}

// Parameters for one call with a given count and release flag.
ztMemParamsD Params(int count, int release, void* record = nullptr) {
  ztMemParamsD p;
  ztInitMemParams(&p);
  p.count = count;
  p.release = release;
  p.record = record;
  return p;
}

TEST_F(ViewRecords, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) {
    void* rec = ztNew(f.type);
    ASSERT_NE(rec, nullptr) << f.type;
    EXPECT_EQ(FirstDifference(rec, Expected(f)), -1) << "type " << f.type;
    EXPECT_EQ(ztDelete(f.type, rec), ZT_OK);
  }
}

TEST_F(ViewRecords, EveryRecordOfAnArrayIsInitialised) {
  for (const Fresh& f : kFresh) {
    ztMemParamsD p = Params(3, 1);
    unsigned char* array = static_cast<unsigned char*>(ztNewXt(f.type, &p));
    ASSERT_NE(array, nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(FirstDifference(array + i * f.size, Expected(f)), -1) << "type " << f.type << " record " << i;
    EXPECT_EQ(ztDeleteXt(f.type, &p), ZT_OK);
  }
}

TEST_F(ViewRecords, ReinitialisingRestoresTheDefaults) {
  for (const Fresh& f : kFresh) {
    void* rec = ztNew(f.type);
    ASSERT_NE(rec, nullptr);
    // Scribble over everything after the header, then initialise in place.
    std::memset(static_cast<unsigned char*>(rec) + 8, 0x5a, f.size - 8);
    EXPECT_EQ(ztInit(f.type, rec), ZT_OK);
    EXPECT_EQ(FirstDifference(rec, Expected(f)), -1) << "type " << f.type;
    EXPECT_EQ(ztDelete(f.type, rec), ZT_OK);
  }
}

TEST_F(ViewRecords, EmptyCountOrFailedAllocationGivesNullWithStatusOne) {
  for (const Fresh& f : kFresh) {
    for (int count : {0, -3}) {
      ztMemParamsD p = Params(count, 1, &live_);
      EXPECT_EQ(ztNewXt(f.type, &p), nullptr) << f.type << " count " << count;
      EXPECT_EQ(p.record, nullptr);
      EXPECT_EQ(p.status, ZT_OK);
    }
    orvex::FailAllocationAfter(1);
    ztMemParamsD p = Params(1, 1);
    EXPECT_EQ(ztNewXt(f.type, &p), nullptr) << f.type;
    EXPECT_EQ(p.status, ZT_OK);
    orvex::FailAllocationAfter(0);
  }
}

TEST_F(ViewRecords, DeletingNullDoesNothing) {
  for (const Fresh& f : kFresh) EXPECT_EQ(ztDelete(f.type, nullptr), ZT_OK) << f.type;
}

// ---- The camera's use count ----------------------------------------------------------------

struct UseCountCase {
  int useCount;       // use count at the first delete
  int deletesToFree;  // deletes it takes until the camera is freed
};

TEST_F(ViewRecords, CameraDeleteDropsOneUseAndFreesBelowOne) {
  const UseCountCase cases[] = {{0, 1}, {1, 1}, {-5, 1}, {2, 2}, {4, 4}};
  for (const UseCountCase& c : cases) {
    const long before = orvex::LiveAllocationCount();
    ztCameraD* camera = static_cast<ztCameraD*>(ztNew(ZT_TYPE_CAMERA));
    ASSERT_NE(camera, nullptr);
    camera->auxiliary = ztMalloc(16);
    ASSERT_NE(camera->auxiliary, nullptr);
    camera->useCount = c.useCount;
    for (int i = 1; i < c.deletesToFree; ++i) {
      EXPECT_EQ(ztDelete(ZT_TYPE_CAMERA, camera), ZT_OK);
      // Kept whole, auxiliary block included, with one use less.
      EXPECT_EQ(orvex::LiveAllocationCount(), before + 2) << "use count " << c.useCount << " delete " << i;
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
  ztMemParamsD p = Params(1, 0, camera);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_CAMERA, &p), ZT_OK);  // freed all the same; the fixture checks
}

// ---- Lights, viewports and the viewport list ----------------------------------------------

TEST_F(ViewRecords, LightFreesItsAuxiliaryBlock) {
  ztLightD* light = static_cast<ztLightD*>(ztNew(ZT_TYPE_LIGHT));
  ASSERT_NE(light, nullptr);
  light->auxiliary = ztMalloc(32);
  ASSERT_NE(light->auxiliary, nullptr);
  EXPECT_EQ(ztDelete(ZT_TYPE_LIGHT, light), ZT_OK);
}

TEST_F(ViewRecords, ViewPortListIsFreedOnlyWithTheReleaseFlag) {
  ztViewPortListD* list = static_cast<ztViewPortListD*>(ztNew(ZT_TYPE_VIEWPORT_LIST));
  ASSERT_NE(list, nullptr);
  ztViewPortD vp;
  list->count = 1;
  list->first = list->last = list->current = &vp;
  list->mainWidth = 640;
  ztViewPortListD before = *list;

  const long held = orvex::LiveAllocationCount();
  ztMemParamsD keep = Params(1, 0, list);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_VIEWPORT_LIST, &keep), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), held);
  // Neither freed nor re-initialised: the engine's embedded list survives untouched.
  EXPECT_EQ(std::memcmp(list, &before, sizeof before), 0);

  EXPECT_EQ(ztDelete(ZT_TYPE_VIEWPORT_LIST, list), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), held - 1);
}

TEST_F(ViewRecords, ViewPortIsFreedWhateverTheReleaseFlag) {
  ztViewPortD* vp = static_cast<ztViewPortD*>(ztNew(ZT_TYPE_VIEWPORT));
  ASSERT_NE(vp, nullptr);
  ztMemParamsD p = Params(1, 0, vp);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_VIEWPORT, &p), ZT_OK);
}

}  // namespace
