// 2D overlay records: defaults of 2D nodes, sprites, fonts and quad sprites through the
// object model, what their destructors free and keep, and the sprite parameters' defaults.
#include "core/core.h"
#include "core/list.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using orvex::test::Expected;
using orvex::test::Fresh;
using orvex::test::FirstDifference;
using orvex::test::Params;

// Every test must give back what it allocated.
using OverlayRecords = orvex::test::LeakCheckedTest;

// The published blend block defaults, written out rather than taken from the library.
void BlendDefaults(ztBlendD* b) {
  b->keepDepthMask = 1;
  b->reserved0 = -1.0f;
  b->reserved2 = -2.0f;
}

// Each row pairs a type constant with its record size and a function that writes that type's own
// defaults. The tests below loop over the table, so a new row brings its type under all of them.
const Fresh kFresh[] = {
    {"2D node", ZT_TYPE_2D_NODE, sizeof(ztCR2DNodeD), [](void*) {}},
    {"sprite", ZT_TYPE_SPRITE, sizeof(ztSpriteD),
     [](void* r) {
       ztSpriteD* s = static_cast<ztSpriteD*>(r);
       s->kind = 1;
       s->visible = 1;
       s->transform.scale = {1.0f, 1.0f, 1.0f};
       // The same kind 1 and flags 5 that ztInitSpriteParams gives, checked in
       // SpriteParams.Defaults; change both together.
       s->flags = 5;
     }},
    {"font", ZT_TYPE_FONT2D, sizeof(ztFont2DD), [](void* r) { BlendDefaults(&static_cast<ztFont2DD*>(r)->blend); }},
    {"quad sprite", ZT_TYPE_QUAD_SPRITE, sizeof(ztQuadSpriteD),
     [](void* r) {
       ztQuadSpriteD* q = static_cast<ztQuadSpriteD*>(r);
       q->visible = 1;
       // Taken by reference, so the writes reach the record and not a copy.
       for (float& c : q->color) c = 1.0f;
     }},
};

// The fresh-record description of a type.
const Fresh& FreshOf(int type) {
  // The first row with the type wins, so a type should have one row only.
  for (const Fresh& f : kFresh)
    if (f.type == type) return f;
  // The function returns a reference and has no null to give back, so an unlisted type has to
  // leave by exception.
  throw std::invalid_argument("no such type in the table");
}

TEST_F(OverlayRecords, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectNewRecordHasDefaults(f);
}

TEST_F(OverlayRecords, EveryRecordOfAnArrayIsInitialised) {
  for (const Fresh& f : kFresh) orvex::test::ExpectArrayHasDefaults(f);
}

TEST_F(OverlayRecords, EmptyCountOrFailedAllocationGivesNullWithStatusOne) {
  for (const Fresh& f : kFresh) {
    orvex::test::ExpectNoRecordBelowCountOne(f);
    orvex::test::ExpectNullWhenAllocationFails(f);
    EXPECT_EQ(ztDelete(f.type, nullptr), ZT_OK) << f;
  }
}

TEST_F(OverlayRecords, SpriteReleaseZeroReinitialisesInPlace) {
  ztSpriteD* sprite = static_cast<ztSpriteD*>(ztNew(ZT_TYPE_SPRITE));
  // Values that differ from the defaults, such as kind 3 against 1 and visible 0 against 1, so a
  // field the reset skips shows up in the comparison.
  sprite->kind = 3;
  sprite->visible = 0;
  sprite->x = 100;
  sprite->transform.rotation.z = 45.0f;
  sprite->radius = 50;
  sprite->corners[2][1] = 10;
  sprite->cornerColors[3][3] = 255;
  sprite->z = 0.5f;
  sprite->next = sprite->previous = sprite;
  // Counted with the sprite already allocated: an equal count afterwards means the reset neither
  // freed the record nor left a new allocation behind.
  long withSprite = orvex::LiveAllocationCount();
  ztMemParamsD p = Params(1, 0, sprite);
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_SPRITE, &p), ZT_OK);
  // The checks below still read through sprite, so the test stops here if the call gave back
  // another pointer or null.
  ASSERT_EQ(p.record, sprite);
  EXPECT_EQ(FirstDifference(sprite, Expected(FreshOf(ZT_TYPE_SPRITE))), -1);
  EXPECT_EQ(orvex::LiveAllocationCount(), withSprite);
  // The record survived the release of zero, so the test still owns it and has to free it.
  EXPECT_EQ(ztDelete(ZT_TYPE_SPRITE, sprite), ZT_OK);
}

TEST_F(OverlayRecords, TypesWithoutReleaseFlagAreFreedWhateverTheFlag) {
  // The fixture's leak check fails if any of these stayed allocated.
  for (int type : {ZT_TYPE_2D_NODE, ZT_TYPE_FONT2D, ZT_TYPE_QUAD_SPRITE}) {
    // The same count of 1 and release of 0 that kept the sprite alive above.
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
  // Node, sprite and quad sprite are counted here, while the callback is on the stack. Deleting
  // the node must lower the count by exactly one.
  long withAll = orvex::LiveAllocationCount();
  EXPECT_EQ(ztDelete(ZT_TYPE_2D_NODE, node), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), withAll - 1);
  // Reading the type back shows that the elements outlive the list they were linked into.
  EXPECT_EQ(sprite->type, ZT_TYPE_SPRITE);
  EXPECT_EQ(quad->type, ZT_TYPE_QUAD_SPRITE);
  EXPECT_EQ(ztDelete(ZT_TYPE_SPRITE, sprite), ZT_OK);
  EXPECT_EQ(ztDelete(ZT_TYPE_QUAD_SPRITE, quad), ZT_OK);
}

TEST_F(OverlayRecords, FontsAndQuadSpritesDoNotFreeTheirTextures) {
  ztTextureD* texture = static_cast<ztTextureD*>(ztNew(ZT_TYPE_TEXTURE));
  ztFont2DD* font = static_cast<ztFont2DD*>(ztNew(ZT_TYPE_FONT2D));
  ztQuadSpriteD* quad = static_cast<ztQuadSpriteD*>(ztNew(ZT_TYPE_QUAD_SPRITE));
  // Both records share one texture. If either deletion freed it too, the count would fall by more
  // than the two records.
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
  // Overwrites the block first, so a field the initialiser misses cannot pass by already holding
  // its default.
  orvex::test::Scribble(&p);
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
  // No result to check: the test passes if the call returns.
  ztInitSpriteParams(nullptr);
}

}  // namespace
