// Effects records through the object model: particle parameters and systems, colliders and
// attractors, animated grounds and their parameters, with their defaults and release rules.
#include "core/core.h"
#include "effects/effects.h"
#include "support/leak_check.h"
#include "support/records.h"

#include <gtest/gtest.h>

namespace {

using orvex::test::ExpectDefaultBlend;
using orvex::test::Fresh;
using orvex::test::NewCount;
using orvex::test::Params;
using orvex::test::Scribble;

// Colliders and attractors are value elements without a header.
const Fresh kFresh[] = {
    {"collider", ZT_TYPE_WORDS6_B, sizeof(ztParticleColliderD), nullptr, false},
    {"attractor", ZT_TYPE_PARTICLE, sizeof(ztParticleAttractorD),
     [](void* rec) {
       ztParticleAttractorD* a = static_cast<ztParticleAttractorD*>(rec);
       // Both modes start as pull with factors of 1.
       a->outerMode = ZT_ATTRACTOR_PULL;
       a->innerMode = ZT_ATTRACTOR_PULL;
       a->outerFactor = 1.0f;
       a->innerFactor = 1.0f;
       a->outerFalloffB = 1.0f;
       a->innerFalloffB = 1.0f;
     },
     false},
    {"ground", ZT_TYPE_XGROUND, sizeof(ztXGroundD),
     [](void* rec) {
       ztXGroundD* g = static_cast<ztXGroundD*>(rec);
       g->enabled = 1;
       g->layout = ZT_XGROUND_STRETCH;
       // The blend block embedded in a ground has non-zero defaults of its own, so a ground that
       // was merely zeroed would not match.
       g->blend.keepDepthMask = 1;
       g->blend.reserved0 = -1.0f;
       g->blend.reserved2 = -2.0f;
     }},
};

TEST(EffectsTypes, NewRecordsCarryTheirDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectNewRecordHasDefaults(f);
}

TEST(EffectsTypes, EveryRecordOfAnArrayGetsItsDefaults) {
  for (const Fresh& f : kFresh) orvex::test::ExpectArrayHasDefaults(f);
}

// With a count of zero, colliders and attractors still yield a block, while systems and grounds
// yield null. The status is ZT_OK in both cases, so a caller has to test the pointer and cannot
// rely on the status.
TEST(EffectsTypes, CountBelowOneFollowsEachTypesRule) {
  struct Case { int type; bool allocates; };
  const Case cases[] = {
      {ZT_TYPE_WORDS6_B, true}, {ZT_TYPE_PARTICLE, true},
      {ZT_TYPE_PARTICLE_SYSTEM, false}, {ZT_TYPE_XGROUND, false},
  };
  for (const Case& c : cases) {
    int status = 0;
    void* r = NewCount(c.type, 0, &status);
    EXPECT_EQ(status, ZT_OK) << c.type;
    EXPECT_EQ(r != nullptr, c.allocates) << c.type;
    // r is null for two of the four types, which ztFree accepts.
    ztFree(r);
  }
}

TEST(ParticleParams, DefaultsFillEveryWord) {
  ztParticleParamsD p;
  // Filling the record with 0x5A first makes a word that the initialiser skips show up as
  // 0x5A5A5A5A instead of passing by chance as zero.
  Scribble(&p, 0x5A);
  ztInitParticleParams(&p);
  // Every word the table gives a non-zero default; all others must come out zero.
  ztParticleParamsD expected;
  // The expected record is cleared as raw bytes because the comparison at the end is a memcmp over
  // the whole struct. A new field with a non-zero default therefore has to be added to this list,
  // or the test fails.
  std::memset(&expected, 0, sizeof expected);
  expected.drawFlags = 1;
  expected.pointSize = 1.0f;
  expected.maxPointSize = 1.0f;
  expected.attenuation[0] = 1.0f;
  expected.damping = 1.0f;
  // The parameter block asks for 1000 particles by default, whereas a newly made system reports 0
  // until it has arrays.
  expected.activeCount = 1000;
  expected.capacity = 1000;
  expected.sizeKeyCount = 2;
  expected.colorKeyCount = 2;
  expected.emitterShape = 40;
  expected.behaviourFlags = 0x810;
  expected.extent = {100.0f, 100.0f, 100.0f};
  expected.speed = 100.0f;
  expected.reserved0 = 1.0f;
  expected.period = 8.1f;
  expected.lifetime = 8.0f;
  EXPECT_EQ(std::memcmp(&p, &expected, sizeof p), 0);
  ztInitParticleParams(nullptr);  // does nothing
}

TEST(ParticleSystem, NewSystemHasScalarDefaultsAndNoArrays) {
  ztParticleSystemD* s = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->slot, -1);
  EXPECT_EQ(s->type, ZT_TYPE_PARTICLE_SYSTEM);
  EXPECT_EQ(s->state, ZT_PARTICLE_RUNNING);
  EXPECT_EQ(s->drawFlags, 1u);
  EXPECT_FLOAT_EQ(s->damping, 1.0f);
  EXPECT_EQ(s->emitterShape, 40);
  EXPECT_EQ(s->behaviourFlags, 0x810u);
  EXPECT_FLOAT_EQ(s->extent.y, 100.0f);
  EXPECT_FLOAT_EQ(s->period, 8.1f);
  EXPECT_FLOAT_EQ(s->lifetime, 8.0f);
  // Identity basis.
  const float* basis = &s->emitterBasis[0].x;
  // The basis is read as nine consecutive floats. Indices 0, 4 and 8 are the diagonal of the 3 x 3
  // matrix, hence i % 4 == 0 for the ones.
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(basis[i], i % 4 == 0 ? 1.0f : 0.0f) << i;
  // Nothing allocated, so nothing is counted.
  EXPECT_EQ(s->activeCount, 0);
  // These counts differ on purpose from the parameter defaults of 1000 particles and 2 keys: a
  // count in the record describes arrays that exist, and a new system has none.
  EXPECT_EQ(s->capacity, 0);
  EXPECT_EQ(s->sizeKeyCount, 0);
  EXPECT_EQ(s->colorKeyCount, 0);
  EXPECT_EQ(s->positions, nullptr);
  EXPECT_EQ(s->colorKeys, nullptr);
  EXPECT_EQ(s->beforeUpdate, nullptr);
  ztDelete(ZT_TYPE_PARTICLE_SYSTEM, s);
}

// The values set here all differ from the defaults, so a field that the copy misses shows up as
// the zero of the empty record.
TEST(ParticleSystem, CopyOfParametersReachesTheRecord) {
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  p.state = ZT_PARTICLE_TIMED;
  p.capacity = 7;
  p.attachedCount = 3;
  p.emissionOffset = 2.5f;
  p.randomForce.z = -4.0f;
  ztParticleSystemD s = {};
  orvex::CopyParticleParams(&s, &p);
  EXPECT_EQ(s.state, ZT_PARTICLE_TIMED);
  EXPECT_EQ(s.capacity, 7);
  EXPECT_EQ(s.attachedCount, 3);
  EXPECT_FLOAT_EQ(s.emissionOffset, 2.5f);
  EXPECT_FLOAT_EQ(s.randomForce.z, -4.0f);
  // This field was not touched by the test, so it shows that the defaults in the parameter block
  // travel along with the changed values.
  EXPECT_FLOAT_EQ(s.reserved0, 1.0f);
  // Copying sets the capacity to 7 but allocates nothing. Until the arrays are made, the record's
  // counts promise more than it holds, so code running in between must not index by them.
  EXPECT_EQ(s.positions, nullptr);
}

// The arrays are attached by hand while the counts in the record keep their initial values, so the
// release has to go by the pointers and not by the counts.
TEST(ParticleSystem, DestructorReleasesEveryArray) {
  long before = orvex::LiveAllocationCount();
  ztParticleSystemD* s = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
  ASSERT_NE(s, nullptr);
  const int n = 4;
  const int bytes = n * static_cast<int>(sizeof(ztVector3D));
  s->positions = static_cast<ztVector3D*>(ztMalloc(bytes));
  s->previousPositions = static_cast<ztVector3D*>(ztMalloc(bytes));
  s->forces = static_cast<ztVector3D*>(ztMalloc(bytes));
  s->velocities = static_cast<ztVector3D*>(ztMalloc(bytes));
  s->lives = static_cast<float*>(ztCalloc(n, sizeof(float)));
  s->sizeKeys = static_cast<ztVector3D*>(ztMalloc(bytes));
  // The arrays come from ztMalloc, ztCalloc and ztNewXt in turn, and the destructor has to be able
  // to release each kind.
  s->colorKeys = static_cast<ztC4FD*>(ztNewXt(ZT_TYPE_C4F, nullptr));
  s->secondColorKeys = static_cast<ztC4FD*>(ztNewXt(ZT_TYPE_C4F, nullptr));
  s->rotationKeys = static_cast<ztVector3D*>(ztMalloc(bytes));
  ztMemParamsD p = Params(2);
  s->colliders = static_cast<ztParticleColliderD*>(ztNewXt(ZT_TYPE_WORDS6_B, &p));
  s->attractors = static_cast<ztParticleAttractorD*>(ztNewXt(ZT_TYPE_PARTICLE, &p));
  // The slots of the pointer arrays are zero, so only the arrays themselves take part in the
  // count, not any object or position they could refer to.
  s->attachedObjects = static_cast<ztObjectNodeD**>(ztCalloc(n, sizeof(void*)));
  s->attachedPositions = static_cast<ztVector3D**>(ztCalloc(n, sizeof(void*)));
  s->attachedDrawAlways = static_cast<uint8_t*>(ztCalloc(n, 1));
  s->attachedPlaced = static_cast<uint8_t*>(ztCalloc(n, 1));
  // The mesh model is a reference the system must not free.
  void* mesh = ztMalloc(8);
  s->meshModel = static_cast<ztModelNodeD*>(mesh);
  // The 17 blocks are the record, its 15 arrays and the mesh block. A newly owned array in the
  // system needs a line above and one more here.
  EXPECT_EQ(orvex::LiveAllocationCount(), before + 17);
  EXPECT_EQ(ztDelete(ZT_TYPE_PARTICLE_SYSTEM, s), ZT_OK);
  // Only the mesh block is left, which shows that the record went together with its arrays.
  EXPECT_EQ(orvex::LiveAllocationCount(), before + 1);
  ztFree(mesh);
}

TEST(XGroundParams, DefaultsAreZeroEnabledWithFreshBlend) {
  ztXGroundParamsD p;
  Scribble(&p, 0x5A);
  ztInitXGroundParams(&p);
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.enabled, 1);
  // The default colours are zero in every channel checked here, alpha included, so a ground that
  // wants visible corners has to supply its own.
  EXPECT_FLOAT_EQ(p.colors[3].a, 0.0f);
  ExpectDefaultBlend(p.blend);
  EXPECT_EQ(p.texture, nullptr);
  EXPECT_EQ(p.callback, nullptr);
  EXPECT_EQ(p.streakCount, 0);
  EXPECT_FLOAT_EQ(p.streakWidth, 0.0f);
  ztInitXGroundParams(nullptr);  // does nothing
}

// One parameter block is reused for all three presets, so each call also has to erase what the
// previous preset left behind.
TEST(XGroundParams, Presets) {
  ztXGroundParamsD p;
  ASSERT_TRUE(orvex::FillXGroundPreset(1, &p));
  EXPECT_EQ(p.flags, 0x100001u);
  EXPECT_EQ(p.enabled, 1);
  for (const ztC4FD& c : p.colors) {
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
  }
  EXPECT_EQ(p.blend.sourceFactor, 0u);

  ASSERT_TRUE(orvex::FillXGroundPreset(2, &p));
  // Compared with preset 1 this adds the bit 4, and the blend factors come with it. 770 and 771
  // are the OpenGL values GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
  EXPECT_EQ(p.flags, 0x100005u);
  EXPECT_FLOAT_EQ(p.colors[2].g, 0.2f);
  EXPECT_EQ(p.blend.sourceFactor, 770u);
  EXPECT_EQ(p.blend.destinationFactor, 771u);
  EXPECT_EQ(p.blend.keepDepthMask, 1);

  ASSERT_TRUE(orvex::FillXGroundPreset(3, &p));
  EXPECT_EQ(p.flags, 0x200000u);
  EXPECT_FLOAT_EQ(p.colors[0].r, 0.0f);  // a preset starts from the defaults
  // Preset 2 left 770 here, so the zero proves the reset.
  EXPECT_EQ(p.blend.sourceFactor, 0u);
  EXPECT_EQ(p.fixedStarCount, 1000);
  EXPECT_EQ(p.dotCount, 500);
  EXPECT_EQ(p.streakCount, 20);
  EXPECT_FLOAT_EQ(p.dotBrightness, 3.1f);
  EXPECT_FLOAT_EQ(p.dotSpeed, 4.0f);
  EXPECT_FLOAT_EQ(p.streakBrightness, 2.6f);
  EXPECT_FLOAT_EQ(p.streakSpeed, 11.0f);
  EXPECT_FLOAT_EQ(p.streakTail, 34.0f);
  EXPECT_FLOAT_EQ(p.streakStartRadius, 48.0f);
  EXPECT_FLOAT_EQ(p.fixedStarSize, 1.0f);
  EXPECT_FLOAT_EQ(p.dotSize, 1.0f);
  EXPECT_FLOAT_EQ(p.streakWidth, 2.0f);

  // 9 is neither the default 0 nor the 500 of preset 3, so it survives only if a refused preset
  // leaves the block completely alone.
  p.dotCount = 9;
  for (int unknown : {0, 4, -1}) EXPECT_FALSE(orvex::FillXGroundPreset(unknown, &p));
  EXPECT_EQ(p.dotCount, 9);
  EXPECT_FALSE(orvex::FillXGroundPreset(1, nullptr));
}

// A ground with every star-field array allocated and two textures it does not own.
class GroundWithStars : public orvex::test::LeakCheckedTest {
 protected:
  void SetUp() override {
    // The base class goes first because its baseline before_ must be taken before the texture and
    // the ground are allocated; the tests below count from it.
    LeakCheckedTest::SetUp();
    // A plain 16-byte block stands for the texture. Only its address is used, so nothing may read
    // it as a real ztTextureD.
    texture_ = ztMalloc(16);
    ground_ = static_cast<ztXGroundD*>(ztNew(ZT_TYPE_XGROUND));
    ASSERT_NE(ground_, nullptr);
    ground_->texture = static_cast<ztTextureD*>(texture_);
    // Both slots share one block, so a ground that wrongly freed its textures would free the same
    // memory twice.
    ground_->secondTexture = static_cast<ztTextureD*>(texture_);
    ground_->flags = ZT_XGROUND_STARS;
    ground_->fixedStarPositions = static_cast<ztVector2D*>(ztCalloc(2, sizeof(ztVector2D)));
    ground_->dotPositions = static_cast<ztVector2D*>(ztCalloc(2, sizeof(ztVector2D)));
    // Streak positions and colours have two entries per streak, four for the two streaks, while
    // velocities and alive flags have one.
    ground_->streakPositions = static_cast<ztVector2D*>(ztCalloc(4, sizeof(ztVector2D)));
    ground_->dotVelocities = static_cast<ztVector2D*>(ztCalloc(2, sizeof(ztVector2D)));
    ground_->streakVelocities = static_cast<ztVector2D*>(ztCalloc(2, sizeof(ztVector2D)));
    ground_->fixedStarColors = static_cast<ztC4UBD*>(ztCalloc(2, sizeof(ztC4UBD)));
    ground_->dotColors = static_cast<ztC4UBD*>(ztCalloc(2, sizeof(ztC4UBD)));
    ground_->streakColors = static_cast<ztC4UBD*>(ztCalloc(4, sizeof(ztC4UBD)));
    ground_->dotAlive = static_cast<uint8_t*>(ztCalloc(2, 1));
    ground_->streakAlive = static_cast<uint8_t*>(ztCalloc(2, 1));
  }

  // The ground is not freed here, because the tests end its life in different ways; a new test on
  // this fixture has to delete ground_ itself.
  void TearDown() override {
    ztFree(texture_);
    LeakCheckedTest::TearDown();
  }

  void* texture_ = nullptr;
  ztXGroundD* ground_ = nullptr;
};

TEST_F(GroundWithStars, DeleteFreesStarArraysButNotTextures) {
  EXPECT_EQ(ztDelete(ZT_TYPE_XGROUND, ground_), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_ + 1);  // the texture stays
}

TEST_F(GroundWithStars, ReleaseZeroLeavesAFreshGround) {
  // The 0 asks for the contents to be released while the record stays allocated and is set up
  // again in place.
  ztMemParamsD p = Params(1, 0, ground_);
  // These two changes make the reset visible: without them enabled and the source factor would
  // already hold their defaults.
  ground_->enabled = 0;
  ground_->blend.sourceFactor = 770;
  EXPECT_EQ(ztDeleteXt(ZT_TYPE_XGROUND, &p), ZT_OK);
  EXPECT_EQ(orvex::LiveAllocationCount(), before_ + 2);  // texture and ground record
  EXPECT_EQ(ground_->slot, -1);
  EXPECT_EQ(ground_->type, ZT_TYPE_XGROUND);
  EXPECT_EQ(ground_->enabled, 1);
  EXPECT_EQ(ground_->texture, nullptr);
  EXPECT_EQ(ground_->dotPositions, nullptr);
  ExpectDefaultBlend(ground_->blend);
  // The record outlived the first deletion, so it still has to be freed for the count to return to
  // the baseline.
  ztDelete(ZT_TYPE_XGROUND, ground_);
}

}  // namespace
