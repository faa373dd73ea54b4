// 2D overlay records: defaults of 2D nodes, sprites, fonts and quad sprites through the
// object model, what their destructors free and keep, and the sprite parameters' defaults.
#include "core/core.h"
#include "core/list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Every test must give back what it allocated.
class OverlayRecords : public ::testing::Test {
 protected:
  void SetUp() override { live_ = orvex::LiveAllocationCount(); }
  void TearDown() override {
    orvex::FailAllocationAfter(0);
    EXPECT_EQ(orvex::LiveAllocationCount(), live_) << "blocks leaked";
  }
  long live_ = 0;
};

// The published blend block defaults, written out rather than taken from the library.
void BlendDefaults(ztBlendD* b) {
  b->keepDepthMask = 1;
  b->reserved0 = -1.0f;
  b->reserved2 = -2.0f;
}

// The record a fresh ztNew(type) must equal byte for byte (padding included).
struct Fresh {
  int type;
  size_t size;
  std::function<void(void*)> fields;  // the non-zero fields beyond the header
};

const Fresh kFresh[] = {
    {ZT_TYPE_2D_NODE, sizeof(ztCR2DNodeD), [](void*) {}},
    {ZT_TYPE_SPRITE, sizeof(ztSpriteD),
     [](void* r) {
       ztSpriteD* s = static_cast<ztSpriteD*>(r);
       s->kind = 1;
       s->visible = 1;
       s->transform.scale = {1.0f, 1.0f, 1.0f};
       s->flags = 5;
     }},
    {ZT_TYPE_FONT2D, sizeof(ztFont2DD), [](void* r) { BlendDefaults(&static_cast<ztFont2DD*>(r)->blend); }},
    {ZT_TYPE_QUAD_SPRITE, sizeof(ztQuadSpriteD),
     [](void* r) {
       ztQuadSpriteD* q = static_cast<ztQuadSpriteD*>(r);
       q->visible = 1;
       for (float& c : q->color) c = 1.0f;
     }},
};

// The fresh-record description of a type.
const Fresh& FreshOf(int type) {
  for (const Fresh& f : kFresh)
    if (f.type == type) return f;
  throw std::invalid_argument("no such type in the table");
}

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

TEST_F(OverlayRecords, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) {
    void* rec = ztNew(f.type);
    ASSERT_NE(rec, nullptr) << f.type;
    EXPECT_EQ(FirstDifference(rec, Expected(f)), -1) << "type " << f.type;
    EXPECT_EQ(ztDelete(f.type, rec), ZT_OK);
  }
}

TEST_F(OverlayRecords, EveryRecordOfAnArrayIsInitialised) {
  for (const Fresh& f : kFresh) {
    ztMemParamsD p = Params(3, 1);
    unsigned char* array = static_cast<unsigned char*>(ztNewXt(f.type, &p));
    ASSERT_NE(array, nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(FirstDifference(array + i * f.size, Expected(f)), -1) << "type " << f.type << " record " << i;
    EXPECT_EQ(ztDeleteXt(f.type, &p), ZT_OK);
  }
}

TEST_F(OverlayRecords, EmptyCountOrFailedAllocationGivesNullWithStatusOne) {
  for (const Fresh& f : kFresh) {
    for (int count : {0, -3}) {
      ztMemParamsD p = Params(count, 1, &live_);
      EXPECT_EQ(ztNewXt(f.type, &p), nullptr) << f.type << " count " << count;
      EXPECT_EQ(p.record, nullptr);
      EXPECT_EQ(p.status, ZT_OK);
    }
    ztMemParamsD p = Params(1, 1);
    orvex::FailAllocationAfter(1);
    EXPECT_EQ(ztNewXt(f.type, &p), nullptr) << f.type;
    EXPECT_EQ(p.status, ZT_OK);
    EXPECT_EQ(ztDelete(f.type, nullptr), ZT_OK);
  }
}

TEST_F(OverlayRecords, SpriteReleaseZeroReinitialisesInPlace) {
  ztSpriteD* sprite = static_cast<ztSpriteD*>(ztNew(ZT_TYPE_SPRITE));
  sprite->kind = 3;
  sprite->visible = 0;
  sprite->x = 100;
  sprite->transform.rotation.z = 45.0f;
  sprite->radius = 50;
  sprite->corners[2][1] = 10;
  sprite->cornerColors[3][3] = 255;
  sprite->z = 0.5f;
  sprite->next = sprite->previous = sprite;
  long withSprite = orvex::LiveAllocationCount();
  ztMemParamsD p = Params(1, 0, sprite);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_SPRITE, &p), ZT_OK);
  ASSERT_EQ(p.record, sprite);
  EXPECT_EQ(FirstDifference(sprite, Expected(FreshOf(ZT_TYPE_SPRITE))), -1);
  EXPECT_EQ(orvex::LiveAllocationCount(), withSprite);
  EXPECT_EQ(ztDelete(ZT_TYPE_SPRITE, sprite), ZT_OK);
}

TEST_F(OverlayRecords, TypesWithoutReleaseFlagAreFreedWhateverTheFlag) {
  // The fixture's leak check fails if any of these stayed allocated.
  for (int type : {ZT_TYPE_2D_NODE, ZT_TYPE_FONT2D, ZT_TYPE_QUAD_SPRITE}) {
    ztMemParamsD p = Params(1, 0, ztNew(type));
    EXPECT_EQ(ztDeleteXt(type, &p), ZT_OK) << type;
  }
}

TEST_F(OverlayRecords, DeletingANodeLeavesItsListElementsAlone) {
  ztCR2DNodeD* node = static_cast<ztCR2DNodeD*>(ztNew(ZT_TYPE_2D_NODE));
  ztSpriteD* sprite = static_cast<ztSpriteD*>(ztNew(ZT_TYPE_SPRITE));
  ztQuadSpriteD* quad = static_cast<ztQuadSpriteD*>(ztNew(ZT_TYPE_QUAD_SPRITE));
  ztCR2DCallbackD callback = {};  // host-owned, on the stack: freeing it would crash
  ASSERT_EQ(orvex::ListAppend(&node->sprites, sprite, &ztSpriteD::next, &ztSpriteD::previous), ZT_OK);
  ASSERT_EQ(orvex::ListAppend(&node->quadSprites, quad, &ztQuadSpriteD::next, &ztQuadSpriteD::previous), ZT_OK);
  ASSERT_EQ(orvex::ListAppend(&node->callbacks, &callback, &ztCR2DCallbackD::next, &ztCR2DCallbackD::previous),
            ZT_OK);
  long withAll = orvex::LiveAllocationCount();
  EXPECT_EQ(ztDelete(ZT_TYPE_2D_NODE, node), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), withAll - 1);
  EXPECT_EQ(sprite->type, ZT_TYPE_SPRITE);
  EXPECT_EQ(quad->type, ZT_TYPE_QUAD_SPRITE);
  EXPECT_EQ(ztDelete(ZT_TYPE_SPRITE, sprite), ZT_OK);
  EXPECT_EQ(ztDelete(ZT_TYPE_QUAD_SPRITE, quad), ZT_OK);
}

TEST_F(OverlayRecords, FontsAndQuadSpritesDoNotFreeTheirTextures) {
  ztTextureD* texture = static_cast<ztTextureD*>(ztNew(ZT_TYPE_TEXTURE));
  ztFont2DD* font = static_cast<ztFont2DD*>(ztNew(ZT_TYPE_FONT2D));
  ztQuadSpriteD* quad = static_cast<ztQuadSpriteD*>(ztNew(ZT_TYPE_QUAD_SPRITE));
  font->texture = texture;
  quad->texture = texture;
  long withAll = orvex::LiveAllocationCount();
  EXPECT_EQ(ztDelete(ZT_TYPE_FONT2D, font), ZT_OK);
  EXPECT_EQ(ztDelete(ZT_TYPE_QUAD_SPRITE, quad), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), withAll - 2);
  EXPECT_EQ(texture->type, ZT_TYPE_TEXTURE);
  EXPECT_EQ(ztDelete(ZT_TYPE_TEXTURE, texture), ZT_OK);
}

TEST(SpriteParams, Defaults) {
  ztSpriteParamsD p;
  std::memset(static_cast<void*>(&p), 0xA5, sizeof p);
  ztInitSpriteParams(&p);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.flags, 5);
  EXPECT_EQ(p.material, nullptr);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.width, 0);
  EXPECT_EQ(p.height, 0);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(p.addToDatabase, 1);
  EXPECT_EQ(p.result, ZT_OK);
  ztInitSpriteParams(nullptr);
}

}  // namespace
