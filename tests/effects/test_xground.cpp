// Animated grounds as records: what each parameter flag lets into a new ground, the presets,
// the current engine's database, refused star counts, allocation failures that leave
// nothing behind, and the ground lists of viewports (order, refusals, removal).
#include "effects/test_xground_support.h"

#include <climits>
#include <vector>

namespace {

using xground_test::XGroundGLTest;

// A host drawing callback that does nothing (its address is what the tests compare).
void NoDrawing(void*) {}

using XGroundCreate = XGroundGLTest;

// Parameters with every field set to something a copy would show.
ztXGroundParamsD FullParams(unsigned flags, ztTextureD* texture, ztTextureD* second, void* argument) {
  ztXGroundParamsD p;
  ztInitXGroundParams(&p);
  p.flags = flags;
  // 7 instead of the default 1 tells a copied value from one the new ground set for itself.
  p.enabled = 7;
  // Red grows with the corner, so corner 3 has 0.3 and a copy that repeated one corner for all
  // four would be noticed.
  for (int i = 0; i < 4; ++i) p.colors[i] = ztC4FD{0.1f * i, 0.5f, 0.25f, 1.0f};
  p.blend.sourceFactor = GL_SRC_ALPHA;
  p.blend.destinationFactor = GL_ONE;
  p.texture = texture;
  p.secondTexture = second;
  p.reserved = 99;
  p.callbackArgument = argument;
  p.callback = NoDrawing;
  p.fixedStarCount = 3;
  p.dotCount = 4;
  p.streakCount = 5;
  p.dotBrightness = 1.5f;
  p.streakWidth = 3.0f;
  return p;
}

// Each flag is tried alone and then all together. The parameters are completely filled in every
// case, so a false column checks that a supplied value was ignored because its flag was missing.
TEST_F(XGroundCreate, CopiesOnlyWhatTheFlagsSupply) {
  struct Case {
    unsigned flags;
    bool colors, texture, blend, second, callback, stars;
  };
  const Case cases[] = {
      {0, false, false, false, false, false, false},
      {ZT_XGROUND_COLORS, true, false, false, false, false, false},
      {ZT_XGROUND_TEXTURE, false, true, false, false, false, false},
      {ZT_XGROUND_BLEND, false, false, true, false, false, false},
      {ZT_XGROUND_SECOND_TEXTURE, false, false, false, true, false, false},
      {ZT_XGROUND_CALLBACK, false, false, false, false, true, false},
      {ZT_XGROUND_STARS, false, false, false, false, false, true},
      {0x10001Fu | ZT_XGROUND_STARS, true, true, true, true, true, true},
  };
  ztTextureD* texture = static_cast<ztTextureD*>(ztCreateNode(ZT_TYPE_TEXTURE));
  ztTextureD* second = static_cast<ztTextureD*>(ztCreateNode(ZT_TYPE_TEXTURE));
  int argument = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    ztXGroundParamsD p = FullParams(c.flags, texture, second, &argument);
    ztXGroundD* g = ztCreateXGround(&p, ZT_XGROUND_NOT_IN_DATABASE);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->flags, c.flags);
    // The enabled value is taken over whatever the flags say, even when they are 0.
    EXPECT_EQ(g->enabled, 7);
    // The parameter block has no layout, so each ground starts stretched; another layout has to be
    // written to the ground after it is made.
    EXPECT_EQ(g->layout, ZT_XGROUND_STRETCH);
    EXPECT_FLOAT_EQ(g->colors[3].r, c.colors ? 0.3f : 0.0f);
    EXPECT_FLOAT_EQ(g->colors[0].g, c.colors ? 0.5f : 0.0f);
    EXPECT_EQ(g->texture, c.texture ? texture : nullptr);
    EXPECT_EQ(g->blend.sourceFactor, c.blend ? unsigned(GL_SRC_ALPHA) : 0u);
    EXPECT_EQ(g->blend.keepDepthMask, 1) << "a fresh blend block either way";
    EXPECT_EQ(g->secondTexture, c.second ? second : nullptr);
    EXPECT_EQ(g->callback, c.callback ? NoDrawing : nullptr);
    EXPECT_EQ(g->callbackArgument, c.callback ? &argument : nullptr);
    EXPECT_EQ(g->streakCount, c.stars ? 5 : 0);
    EXPECT_FLOAT_EQ(g->streakWidth, c.stars ? 3.0f : 0.0f);
    EXPECT_EQ(g->streakPositions != nullptr, c.stars);
    // The arrays may be looked into only when the star flag was set; otherwise they were not
    // allocated.
    if (c.stars) {
      EXPECT_NE(g->fixedStarColors, nullptr);
      EXPECT_EQ(g->starsPlaced, 0);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(g->dotAlive[i], 0) << "every dot starts dead";
      for (int i = 0; i < 5; ++i) EXPECT_EQ(g->streakAlive[i], 0) << "every streak starts dead";
    }
    // The same two textures serve every case, which works because deleting a ground leaves its
    // textures alone.
    EXPECT_EQ(ztDelete(ZT_TYPE_XGROUND, g), ZT_OK);
  }
}

TEST_F(XGroundCreate, GoesIntoTheCurrentDatabaseUnlessAskedNotTo) {
  // The list is held by reference so that the count and the entries are read afresh after each
  // creation, also when adding an entry has moved the array.
  ztResourceListD& list = engine_->database->lists[ztResourceListIndex(ZT_TYPE_XGROUND)];
  const int before = list.count;
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD);
  ztXGroundD* kept = ztCreateXGround(&p, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(list.count, before + 1);
  // The slot of a registered ground is its index in the database list; a ground outside the
  // database has -1.
  EXPECT_EQ(list.entries[kept->slot], kept);
  ztXGroundD* loose = ztCreateXGround(&p, ZT_XGROUND_NOT_IN_DATABASE);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->slot, -1);
  EXPECT_EQ(list.count, before + 1);
  // A loose ground is deleted directly, while the registered one goes through ztSubResource, which
  // removes the entry and also frees the ground.
  ztDelete(ZT_TYPE_XGROUND, loose);
  EXPECT_EQ(ztSubResource(engine_->database, kept), ZT_OK);
}

TEST_F(XGroundCreate, NullParamsAndUnknownPresetsGiveNull) {
  EXPECT_EQ(ztCreateXGround(nullptr, 0), nullptr);
  // Valid presets run from 1 to 3, so 0 and 4 are the nearest values outside on either side.
  for (int preset : {0, 4, -1, INT_MAX}) EXPECT_EQ(ztCreatePresetXGround(preset, 0), nullptr) << preset;
}

TEST_F(XGroundCreate, PresetsMakeTheirGrounds) {
  ztXGroundD* grey = ztCreatePresetXGround(1, 0);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->flags, 0x100001u);
  EXPECT_EQ(grey->enabled, 1);
  EXPECT_FLOAT_EQ(grey->colors[2].b, 0.2f);
  EXPECT_FLOAT_EQ(grey->colors[2].a, 1.0f);
  EXPECT_GE(grey->slot, 0) << "presets go into the database like any ground";

  ztXGroundD* blended = ztCreatePresetXGround(2, ZT_XGROUND_NOT_IN_DATABASE);
  ASSERT_NE(blended, nullptr);
  EXPECT_EQ(blended->flags, 0x100005u);
  EXPECT_EQ(blended->blend.sourceFactor, 770u);
  EXPECT_EQ(blended->blend.destinationFactor, 771u);
  EXPECT_EQ(blended->slot, -1);
  ztDelete(ZT_TYPE_XGROUND, blended);

  // The star preset carries only star data, and its arrays exist as soon as the ground is made.
  ztXGroundD* stars = ztCreatePresetXGround(3, ZT_XGROUND_NOT_IN_DATABASE);
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->flags, 0x200000u);
  EXPECT_EQ(stars->fixedStarCount, 1000);
  EXPECT_EQ(stars->dotCount, 500);
  EXPECT_EQ(stars->streakCount, 20);
  EXPECT_FLOAT_EQ(stars->streakStartRadius, 48.0f);
  EXPECT_NE(stars->streakAlive, nullptr);
  ztDelete(ZT_TYPE_XGROUND, stars);
}

// Each case breaks just one of the three counts, so the check has to cover each of them, for
// negative values and for values above the limit.
TEST_F(XGroundCreate, RefusesStarCountsItCannotHoldBeforeAllocating) {
  struct Case {
    int fixed, dots, streaks;
  };
  const Case cases[] = {
      {-1, 0, 0}, {0, -5, 0}, {0, 0, INT_MIN}, {ZT_XGROUND_MAX_STARS + 1, 0, 0},
      {0, INT_MAX, 0}, {0, 0, ZT_XGROUND_MAX_STARS + 1},
  };
  const long live = orvex::LiveAllocationCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixed << ", " << c.dots << ", " << c.streaks);
    ztXGroundParamsD p = Params(ZT_XGROUND_STARS);
    p.fixedStarCount = c.fixed;
    p.dotCount = c.dots;
    p.streakCount = c.streaks;
    EXPECT_EQ(ztCreateXGround(&p, 0), nullptr);
    // An unchanged live count shows that a refusal leaves no half-built ground.
    EXPECT_EQ(orvex::LiveAllocationCount(), live);
    // Without the star flag the counts are not read, so nothing is refused.
    p.flags = ZT_XGROUND_QUAD;
    ztXGroundD* g = ztCreateXGround(&p, ZT_XGROUND_NOT_IN_DATABASE);
    ASSERT_NE(g, nullptr);
    // The bad count stays in the parameters and is not copied, so the ground reports no dots.
    EXPECT_EQ(g->dotCount, 0);
    ztDelete(ZT_TYPE_XGROUND, g);
  }
  // Together with the refused ZT_XGROUND_MAX_STARS + 1 above, this fixes the limit as inclusive.
  ztXGroundParamsD largest = Params(ZT_XGROUND_STARS);
  largest.streakCount = ZT_XGROUND_MAX_STARS;
  ztXGroundD* g = ztCreateXGround(&largest, ZT_XGROUND_NOT_IN_DATABASE);
  ASSERT_NE(g, nullptr) << "the limit itself is taken";
  ztDelete(ZT_TYPE_XGROUND, g);
}

TEST_F(XGroundCreate, EveryFailedAllocationLeavesNothingBehind) {
  ztResourceListD& list = engine_->database->lists[ztResourceListIndex(ZT_TYPE_XGROUND)];
  const int entries = list.count;
  const long live = orvex::LiveAllocationCount();
  ztXGroundD* g = nullptr;
  int failures = 0;
  // Each round lets a later allocation fail: n = 1 hits the first, n = 2 the second, and so on
  // until n lies beyond the last one and the creation succeeds. This walks through every failure
  // point without the test having to know their order.
  for (long n = 1; g == nullptr; ++n) {
    // The cap ends the loop if creation fails for some other reason than the seam.
    ASSERT_LT(n, 64) << "creation never succeeded";
    orvex::FailAllocationAfter(n);
    g = ztCreatePresetXGround(3, 0);
    // In the successful round the seam has not fired yet, so it must be disarmed or it would hit
    // an allocation later in the test.
    orvex::FailAllocationAfter(0);
    if (g != nullptr) break;
    ++failures;
    EXPECT_EQ(orvex::LiveAllocationCount(), live) << "allocation " << n;
    EXPECT_EQ(list.count, entries) << "allocation " << n;
  }
  // A lower bound is used because the database may need to allocate as well, which would add a
  // failure.
  EXPECT_GE(failures, 11) << "the record and its ten star-field arrays can each fail";
  EXPECT_EQ(ztSubResource(engine_->database, g), ZT_OK);
  // The count returns to its start, so ztSubResource released the record and its star arrays.
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
}

TEST_F(XGroundCreate, AFullDatabaseLeavesNothingBehind) {
  // Fill the ground list to its capacity, so the next entry needs the database to grow.
  ztResourceListD& list = engine_->database->lists[ztResourceListIndex(ZT_TYPE_XGROUND)];
  ztXGroundParamsD p = Params(ZT_XGROUND_QUAD);
  // The database owns these grounds, so the vector does not free them. Zero is also a multiple of
  // the growth step, which is why the loop treats an empty list separately and goes on until the
  // count is a non-zero multiple.
  std::vector<ztXGroundD*> made;
  while (list.count % ZT_DATABASE_GROWTH != 0 || list.count == 0) made.push_back(ztCreateXGround(&p, 0));
  const long live = orvex::LiveAllocationCount();
  orvex::FailAllocationAfter(2);  // the record is made, the database's growth fails
  // A quad-only ground has no star arrays, so the allocation after the record is already the one
  // for the list. The record must then be freed again, although it was made successfully.
  EXPECT_EQ(ztCreateXGround(&p, 0), nullptr);
  orvex::FailAllocationAfter(0);
  EXPECT_EQ(orvex::LiveAllocationCount(), live);
  EXPECT_EQ(list.count % ZT_DATABASE_GROWTH, 0);
}

// ---- Lists --------------------------------------------------------------------------------

// Three grounds out of any database and two empty lists.
class XGroundLists : public XGroundGLTest {
 protected:
  void SetUp() override {
    XGroundGLTest::SetUp();
    ztXGroundParamsD p = Params(ZT_XGROUND_QUAD);
    // The loop variable is a reference to the array element, so the new pointer ends up in g_
    // itself.
    for (ztXGroundD*& g : g_) g = ztCreateXGround(&p, ZT_XGROUND_NOT_IN_DATABASE);
  }
  void TearDown() override {
    // Some tests leave grounds linked when they end. The lists own nothing and are not read after
    // this point, so they need no emptying first.
    for (ztXGroundD* g : g_) ztDelete(ZT_TYPE_XGROUND, g);
    XGroundGLTest::TearDown();
  }

  // The list's grounds from first to last, following next (at most 8).
  static std::vector<ztXGroundD*> Forward(const ztXGroundListD& list) {
    std::vector<ztXGroundD*> r;
    // The limit of 8 makes a list that was wrongly linked into a circle show up as a wrong
    // sequence instead of an endless loop.
    for (ztXGroundD* g = list.first; g != nullptr && r.size() < 8; g = g->next) r.push_back(g);
    return r;
  }

  ztXGroundD* g_[3] = {};
  ztXGroundListD a_ = {};
  ztXGroundListD b_ = {};
};

TEST_F(XGroundLists, AppendsInOrder) {
  for (ztXGroundD* g : g_) ztAddXGround(&a_, g);
  EXPECT_EQ(a_.count, 3);
  EXPECT_EQ(Forward(a_), (std::vector<ztXGroundD*>{g_[0], g_[1], g_[2]}));
  // Forward follows only next, so the last pointer and the backward link need checks of their own.
  EXPECT_EQ(a_.last, g_[2]);
  EXPECT_EQ(g_[2]->previous, g_[1]);
}

// A ground has a single pair of links and can therefore be in one list at a time. A refused add is
// silent, so the test reads the outcome from the counts and the order.
TEST_F(XGroundLists, AGroundAlreadyInAListIsNotAddedAgain) {
  ztAddXGround(&a_, g_[0]);
  ztAddXGround(&a_, g_[1]);
  ztAddXGround(&a_, g_[0]);  // the only ground of nothing else: this list
  ztAddXGround(&b_, g_[1]);  // linked into the other list
  ztAddXGround(&b_, nullptr);
  ztAddXGround(nullptr, g_[2]);
  EXPECT_EQ(a_.count, 2);
  EXPECT_EQ(Forward(a_), (std::vector<ztXGroundD*>{g_[0], g_[1]}));
  EXPECT_EQ(b_.count, 0);
  EXPECT_EQ(b_.first, nullptr);
}

TEST_F(XGroundLists, RemovingTheOnlyGroundEmptiesTheList) {
  ztAddXGround(&a_, g_[0]);
  EXPECT_EQ(ztSubXGround(&a_, g_[0]), ZT_OK);
  EXPECT_EQ(a_.count, 0);
  EXPECT_EQ(a_.first, nullptr);
  // Both ends have to be cleared; a stale last pointer would make the next append link to a ground
  // that has left.
  EXPECT_EQ(a_.last, nullptr);
  ztAddXGround(&b_, g_[0]);  // free again: it may join another list
  EXPECT_EQ(b_.count, 1);
}

TEST_F(XGroundLists, RemovesFromAnyPlace) {
  // The three rounds remove the first, the middle and the last ground, which need different
  // repairs: a new first, two neighbours joined, a new last.
  for (int removed = 0; removed < 3; ++removed) {
    SCOPED_TRACE(removed);
    for (ztXGroundD* g : g_) ztAddXGround(&a_, g);
    EXPECT_EQ(ztSubXGround(&a_, g_[removed]), ZT_OK);
    std::vector<ztXGroundD*> rest;
    for (int i = 0; i < 3; ++i) {
      if (i != removed) rest.push_back(g_[i]);
    }
    EXPECT_EQ(Forward(a_), rest);
    EXPECT_EQ(a_.last, rest.back());
    // Cleared links mark the ground as free. If they stayed set, adding it again in the next round
    // would be refused.
    EXPECT_EQ(g_[removed]->next, nullptr);
    EXPECT_EQ(g_[removed]->previous, nullptr);
    // Emptying the list lets the next round start from the same state with the same grounds.
    for (ztXGroundD* g : rest) ztSubXGround(&a_, g);
    ASSERT_EQ(a_.count, 0);
  }
}

// Every refusal gives the same error and must leave both lists as they were. The ground of another
// list matters most: unlinking it without checking that it belongs to the given list would damage
// a_ or b_.
TEST_F(XGroundLists, RefusedRemovalsLeaveTheListAlone) {
  ztAddXGround(&a_, g_[0]);
  ztAddXGround(&b_, g_[1]);
  struct Case {
    const char* name;
    ztXGroundListD* list;
    ztXGroundD* ground;
  };
  ztXGroundListD empty = {};
  const Case cases[] = {
      {"null list", nullptr, g_[0]},
      {"null ground", &a_, nullptr},
      {"empty list", &empty, g_[0]},
      {"ground of another list", &a_, g_[1]},
      {"ground of no list", &a_, g_[2]},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ztSubXGround(c.list, c.ground), ZT_ERR_INVALID_ARG) << c.name;
    EXPECT_EQ(a_.count, 1) << c.name;
    EXPECT_EQ(a_.first, g_[0]) << c.name;
    EXPECT_EQ(b_.first, g_[1]) << c.name;
  }
}

}  // namespace
