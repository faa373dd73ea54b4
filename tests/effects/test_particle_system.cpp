// Filling particle systems: default arrays, the preset and its keys, repeated and failed
// fills, the model attachment, the key interpolation along a life and the kind's bounds and
// rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model_kinds.h"
#include "effects/effects.h"
#include "support/leak_check.h"

namespace {

using orvex::test::LeakCheckedTest;

// A system that the fixture deletes.
class ParticleSystemTest : public LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    s_ = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
    ASSERT_NE(s_, nullptr);
  }
  void TearDown() override {
    // The system goes before the base TearDown, the reverse of SetUp, so its arrays are released
    // while the base fixture is still in place.
    ztDelete(ZT_TYPE_PARTICLE_SYSTEM, s_);
    LeakCheckedTest::TearDown();
  }

  // Every array pointer of the system is null and every count that describes one is 0.
  void ExpectInert() const {
    // The failure tests call this after a refused fill. A count left above 0 beside a null array
    // would send the next loop over that array through a null pointer.
    EXPECT_EQ(s_->activeCount, 0);
    EXPECT_EQ(s_->capacity, 0);
    EXPECT_EQ(s_->sizeKeyCount, 0);
    EXPECT_EQ(s_->colorKeyCount, 0);
    EXPECT_EQ(s_->secondColorKeyCount, 0);
    EXPECT_EQ(s_->rotationKeyCount, 0);
    EXPECT_EQ(s_->colliderCount, 0);
    EXPECT_EQ(s_->attractorCount, 0);
    EXPECT_EQ(s_->attachedCount, 0);
    EXPECT_EQ(s_->positions, nullptr);
    EXPECT_EQ(s_->lives, nullptr);
    EXPECT_EQ(s_->sizeKeys, nullptr);
    EXPECT_EQ(s_->colorKeys, nullptr);
    EXPECT_EQ(s_->colliders, nullptr);
    EXPECT_EQ(s_->attractors, nullptr);
    EXPECT_EQ(s_->attachedObjects, nullptr);
    EXPECT_EQ(s_->attachedPlaced, nullptr);
  }

  ztParticleSystemD* s_ = nullptr;
};

TEST_F(ParticleSystemTest, DefaultsSizeEveryArrayWithDeadParticlesAndUnitKeys) {
  // Null parameters ask for the default fill, which other tests use as a known starting state with
  // a capacity of 1000.
  ASSERT_EQ(ztSetCustomParticle(s_, nullptr), ZT_OK);
  EXPECT_EQ(s_->capacity, 1000);
  EXPECT_EQ(s_->activeCount, 1000);
  ASSERT_NE(s_->positions, nullptr);
  ASSERT_NE(s_->previousPositions, nullptr);
  ASSERT_NE(s_->forces, nullptr);
  ASSERT_NE(s_->velocities, nullptr);
  ASSERT_NE(s_->lives, nullptr);
  // A life of 0 marks a dead particle, so all 1000 slots count as active yet none is living after
  // a fill. ASSERT stops at the first wrong slot instead of reporting a thousand.
  for (int i = 0; i < s_->capacity; ++i) ASSERT_EQ(s_->lives[i], 0.0f) << i;
  ASSERT_EQ(s_->sizeKeyCount, 2);
  ASSERT_EQ(s_->colorKeyCount, 2);
  // Both keys hold the same values, so interpolation between them gives size 1 and full colour at
  // any point of a life.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(s_->sizeKeys[k].x, 1.0f);
    EXPECT_EQ(s_->sizeKeys[k].z, 1.0f);
    EXPECT_EQ(s_->colorKeys[k].r, 1.0f);
    EXPECT_EQ(s_->colorKeys[k].a, 1.0f);
  }
  EXPECT_EQ(s_->secondColorKeys, nullptr);
  EXPECT_EQ(s_->emitterBasis[0].x, 1.0f);
  EXPECT_EQ(s_->emitterBasis[2].z, 1.0f);
}

TEST_F(ParticleSystemTest, ElementArraysGetTheirTypeDefaults) {
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  // The counts differ from one another, so an array sized by the wrong count is more likely to
  // show.
  p.colliderCount = 2;
  p.attractorCount = 3;
  p.attachedCount = 4;
  p.rotationKeyCount = 2;
  ASSERT_EQ(ztSetCustomParticle(s_, &p), ZT_OK);
  ASSERT_NE(s_->colliders, nullptr);
  // The last element is read here and in the checks of attractors and rotation keys, which shows
  // that initialisation reaches beyond element 0.
  EXPECT_EQ(s_->colliders[1].kind, 0);
  ASSERT_NE(s_->attractors, nullptr);
  EXPECT_EQ(s_->attractors[2].outerMode, ZT_ATTRACTOR_PULL);
  EXPECT_EQ(s_->attractors[2].innerFalloffB, 1.0f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(s_->attachedObjects[k], nullptr);
    EXPECT_EQ(s_->attachedPositions[k], nullptr);
    EXPECT_EQ(s_->attachedDrawAlways[k], 0);
    EXPECT_EQ(s_->attachedPlaced[k], 0);
  }
  EXPECT_EQ(s_->rotationKeys[1].x, 0.0f);
}

TEST_F(ParticleSystemTest, RepeatedFillReleasesTheEarlierArrays) {
  // The leak check of the fixture fails when the first arrays are kept.
  ASSERT_EQ(ztSetCustomParticle(s_, nullptr), ZT_OK);
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  // Both counts drop together, so the active count does not exceed the new capacity.
  p.capacity = p.activeCount = 10;
  p.colliderCount = 1;
  ASSERT_EQ(ztSetCustomParticle(s_, &p), ZT_OK);
  EXPECT_EQ(s_->capacity, 10);
  // The same parameters again: this fill has a collider array to release, which the default fill
  // before it did not make.
  ASSERT_EQ(ztSetCustomParticle(s_, &p), ZT_OK);
}

TEST_F(ParticleSystemTest, BadArgumentsAreRefusedWithoutChange) {
  EXPECT_EQ(ztSetCustomParticle(nullptr, nullptr), ZT_ERR_INVALID_ARG);
  // A filled system makes a change visible: a refused call must leave the capacity at 1000, not
  // reset the system as a failed allocation does.
  ASSERT_EQ(ztSetCustomParticle(s_, nullptr), ZT_OK);
  // Byte offsets let one loop spoil a different field in each turn. This works only for fields of
  // type int, since the write below goes through an int pointer.
  const int counts[] = {offsetof(ztParticleParamsD, activeCount), offsetof(ztParticleParamsD, capacity),
                        offsetof(ztParticleParamsD, colorKeyCount), offsetof(ztParticleParamsD, colliderCount),
                        offsetof(ztParticleParamsD, attachedCount)};
  for (int offset : counts) {
    // Fresh parameters in each turn keep the earlier -1 from causing the refusal of a later field.
    ztParticleParamsD p;
    ztInitParticleParams(&p);
    *reinterpret_cast<int*>(reinterpret_cast<char*>(&p) + offset) = -1;
    EXPECT_EQ(ztSetCustomParticle(s_, &p), ZT_ERR_INVALID_ARG) << offset;
    EXPECT_EQ(s_->capacity, 1000) << offset;
  }
}

TEST_F(ParticleSystemTest, FailedAllocationLeavesAnInertSystemWithNothingLeaked) {
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  // These counts bring in the optional arrays. Seven arrays come with the defaults, one each for
  // second colours, rotation keys, colliders and attractors, and four for attachments: 7 + 4 + 4 =
  // 15.
  p.secondColorKeyCount = 2;
  p.rotationKeyCount = 2;
  p.colliderCount = 1;
  p.attractorCount = 1;
  p.attachedCount = 2;
  // Every allocation of the fill in turn fails; 15 arrays are made.
  for (long n = 1; n <= 15; ++n) {
    ASSERT_EQ(ztSetCustomParticle(s_, nullptr), ZT_OK);  // earlier arrays the failure must free
    // Armed after the default fill, so that n counts the allocations of the fill under test alone.
    orvex::FailAllocationAfter(n);
    EXPECT_EQ(ztSetCustomParticle(s_, &p), ZT_ERR_ALLOC) << n;
    // Passing 0 disarms the failure; otherwise it could hit the default fill of the next turn,
    // which has to succeed.
    orvex::FailAllocationAfter(0);
    ExpectInert();
  }
  // The same parameters succeed once nothing is made to fail, and an inert system can be filled
  // again.
  ASSERT_EQ(ztSetCustomParticle(s_, &p), ZT_OK);
}

TEST_F(ParticleSystemTest, CapacityBeyondOneBlockIsRefusedAsAFailedAllocation) {
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  // At 12 bytes for three floats, INT_MAX positions need about 25.8 GB. The count is positive, so
  // the result is the allocation error and not the invalid argument that a negative count gets.
  p.capacity = p.activeCount = INT_MAX;
  EXPECT_EQ(ztSetCustomParticle(s_, &p), ZT_ERR_ALLOC);
  ExpectInert();
}

TEST_F(ParticleSystemTest, PresetFillsParametersAndAllThreeKeyLists) {
  ASSERT_EQ(ztSetPresetParticle(s_, ZT_PARTICLE_PRESET_SMOKE), ZT_OK);
  EXPECT_EQ(s_->drawFlags, ZT_PARTICLE_DRAW_QUADS);
  EXPECT_EQ(s_->capacity, 150);
  EXPECT_EQ(s_->activeCount, 150);
  EXPECT_EQ(s_->pointSize, 50.0f);
  EXPECT_EQ(s_->maxPointSize, 170.0f);
  EXPECT_EQ(s_->gravity.z, -1.0f);
  EXPECT_EQ(s_->spreadLength, 40.0f);
  EXPECT_EQ(s_->speed, 0.0f);
  // Values such as 2.1 and 0.54 have no exact float form and are compared with a tolerance; whole
  // numbers are compared exactly.
  EXPECT_FLOAT_EQ(s_->period, 2.1f);
  EXPECT_EQ(s_->lifetime, 2.0f);
  EXPECT_EQ(s_->extent.y, 1.0f);
  ASSERT_EQ(s_->sizeKeyCount, 2);
  EXPECT_EQ(s_->sizeKeys[1].x, 4.0f);
  EXPECT_EQ(s_->sizeKeys[1].z, 4.0f);
  ASSERT_EQ(s_->colorKeyCount, 4);
  EXPECT_FLOAT_EQ(s_->colorKeys[1].g, 0.54f);
  EXPECT_EQ(s_->colorKeys[3].r, 0.0f);
  // The tail keys have an array of their own.
  ASSERT_EQ(s_->secondColorKeyCount, 2);
  ASSERT_NE(s_->secondColorKeys, nullptr);
  EXPECT_EQ(s_->secondColorKeys[0].r, 1.0f);
  EXPECT_FLOAT_EQ(s_->secondColorKeys[1].b, 0.44f);
}

TEST_F(ParticleSystemTest, OtherPresetsChangeNothing) {
  // These numbers still return ZT_OK, so a caller cannot tell from the result that nothing was
  // filled. One system serves the whole loop, so a fill by any of them would show.
  for (int preset : {10, 40, 80, 199, 201}) {
    EXPECT_EQ(ztSetPresetParticle(s_, preset), ZT_OK) << preset;
    EXPECT_EQ(s_->capacity, 0) << preset;
    EXPECT_EQ(s_->positions, nullptr) << preset;
  }
  EXPECT_EQ(ztSetPresetParticle(nullptr, ZT_PARTICLE_PRESET_SMOKE), ZT_ERR_INVALID_ARG);
}

// ---- Attachment ---------------------------------------------------------------------------

class ParticleAttachTest : public LeakCheckedTest {};

TEST_F(ParticleAttachTest, NullSystemGetsTheDefaultArraysAndTheRenderer) {
  ztModelNodeD* m = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  ASSERT_NE(m, nullptr);
  ztParticleSystemD* s = ztAddParticleToModel(m, nullptr);
  ASSERT_NE(s, nullptr);
  // The node holds the new system as its content and releases it when deleted, so the test must
  // not delete s itself.
  EXPECT_EQ(m->content, s);
  EXPECT_EQ(m->modelKind, ZT_MODEL_PARTICLES);
  EXPECT_EQ(m->render, orvex::ParticleRender);
  EXPECT_EQ(s->capacity, 1000);
  EXPECT_NE(s->positions, nullptr);
  EXPECT_EQ(ztAddParticleToModel(nullptr, nullptr), nullptr);
  ztDelete(ZT_TYPE_MODEL_NODE, m);  // releases the system with its arrays
}

TEST_F(ParticleAttachTest, FailedDefaultFillMakesNoSystem) {
  ztModelNodeD* m = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  ASSERT_NE(m, nullptr);
  for (long n = 1; n <= 8; ++n) {  // the record, then its seven default arrays
    orvex::FailAllocationAfter(n);
    EXPECT_EQ(ztAddParticleToModel(m, nullptr), nullptr) << n;
    orvex::FailAllocationAfter(0);
    // A node still pointing at a half-made system would release it a second time when deleted
    // below.
    EXPECT_EQ(m->content, nullptr) << n;
  }
  ztDelete(ZT_TYPE_MODEL_NODE, m);
}

// ---- Keys ---------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  int count;
  float lifetime;
  // Life left, not age: it equals the lifetime at birth and counts down to 0.
  float life;
  float expected;
};

TEST(ParticleKeys, InterpolationStaysWithinTheKeys) {
  // Key position is t = (lifetime - life) / lifetime * (count - 1). With 4 keys and lifetime 3,
  // life 2.5 gives t = 0.5, half way from 0 to 10, so 5; life 0.5 gives t = 2.5, half way from 10
  // to 0, again 5. A life of -5 would give t = 8 and a life of 9 would give t = -6; both are held
  // to the end keys, which are 0.
  const float keys[4] = {0.0f, 10.0f, 10.0f, 0.0f};  // one component per key
  const KeyCase cases[] = {
      {"one key", 1, 8.0f, 3.0f, 0.0f},
      {"lifetime 0", 4, 0.0f, -1.0f, 0.0f},
      {"negative lifetime", 4, -2.0f, 1.0f, 0.0f},
      {"birth", 4, 3.0f, 3.0f, 0.0f},
      {"first key step", 4, 3.0f, 2.0f, 10.0f},  // t = 1 lands on key 1
      {"half way to key 1", 4, 3.0f, 2.5f, 5.0f},
      {"between equal keys", 4, 3.0f, 1.5f, 10.0f},
      {"last third", 4, 3.0f, 0.5f, 5.0f},
      {"end of life", 4, 3.0f, 0.0f, 0.0f},
      {"past its life", 4, 3.0f, -5.0f, 0.0f},
      {"life above the lifetime", 4, 3.0f, 9.0f, 0.0f},
      {"two keys", 2, 3.0f, 1.5f, 5.0f},
  };
  for (const KeyCase& c : cases) {
    // No blend of these keys can give -1, so an output that was not written fails the comparison.
    float out = -1.0f;
    ASSERT_TRUE(orvex::InterpolateParticleKey(keys, c.count, 1, c.lifetime, c.life, &out)) << c.name;
    EXPECT_NEAR(out, c.expected, 1e-5f) << c.name;
  }
  float out = -1.0f;
  EXPECT_FALSE(orvex::InterpolateParticleKey(keys, 0, 1, 3.0f, 1.0f, &out));
  EXPECT_FALSE(orvex::InterpolateParticleKey(nullptr, 2, 1, 3.0f, 1.0f, &out));
  // A refused call leaves the output as it was, so a caller has to test the result before using
  // the value.
  EXPECT_EQ(out, -1.0f);
}

TEST(ParticleKeys, EveryComponentIsBlended) {
  const ztC4FD keys[2] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
  ztC4FD out{};
  // The keys are passed as a run of floats, four to a key. Life 0.5 of 2 gives t = 0.75, so red
  // and alpha fall from 1 to 0.25 while blue rises to 0.75.
  ASSERT_TRUE(orvex::InterpolateParticleKey(&keys[0].r, 2, 4, 2.0f, 0.5f, &out.r));
  EXPECT_FLOAT_EQ(out.r, 0.25f);
  EXPECT_FLOAT_EQ(out.b, 0.75f);
  EXPECT_FLOAT_EQ(out.a, 0.25f);
}

// ---- Kind operations ----------------------------------------------------------------------

TEST_F(ParticleSystemTest, BoundsCoverLivingParticlesOrElseTheEmitter) {
  const orvex::ModelKindEntry* kind = orvex::FindModelKind(ZT_MODEL_PARTICLES);
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(kind->bounds, nullptr);
  ztParticleParamsD p;
  ztInitParticleParams(&p);
  p.capacity = p.activeCount = 3;
  p.emitterPosition = {1.0f, 2.0f, 3.0f};
  p.extent = {1.0f, 2.0f, 3.0f};
  ASSERT_EQ(ztSetCustomParticle(s_, &p), ZT_OK);
  ztBoundsD b{};
  // No particle lives after the fill, so the box is the emitter position plus and minus its
  // extent: x from 1 - 1 = 0, y up to 2 + 2 = 4, z from 3 - 3 = 0.
  kind->bounds(s_, &b);
  EXPECT_EQ(b.min.x, 0.0f);
  EXPECT_EQ(b.min.z, 0.0f);
  EXPECT_EQ(b.max.y, 4.0f);
  EXPECT_EQ(b.center.z, 3.0f);
  s_->positions[0] = {-1.0f, 5.0f, 0.0f};
  s_->positions[1] = {100.0f, 100.0f, 100.0f};  // dead: not counted
  s_->positions[2] = {3.0f, 1.0f, 2.0f};
  // Slots 0 and 2 come alive around a dead slot 1. Their box runs from (-1, 1, 0) to (3, 5, 2),
  // with its centre at x = 1 and z = 1; counting slot 1 would push the maximum to 100.
  s_->lives[0] = s_->lives[2] = 1.0f;
  kind->bounds(s_, &b);
  EXPECT_EQ(b.min.x, -1.0f);
  EXPECT_EQ(b.max.x, 3.0f);
  EXPECT_EQ(b.max.y, 5.0f);
  EXPECT_EQ(b.extent, 5.0f);
  EXPECT_EQ(b.center.x, 1.0f);
  EXPECT_EQ(b.center.z, 1.0f);
}

TEST_F(ParticleSystemTest, RotationTurnsTheEmitterBasis) {
  const orvex::ModelKindEntry* kind = orvex::FindModelKind(ZT_MODEL_PARTICLES);
  ASSERT_NE(kind->rotate, nullptr);
  const ztVector3D quarterTurnZ{0.0f, 0.0f, 90.0f};
  // The system was never filled, so this turns the basis that ztNew gave it. The angle is in
  // degrees.
  kind->rotate(s_, &quarterTurnZ);
  EXPECT_NEAR(s_->emitterBasis[0].x, 0.0f, 1e-6f);
  // The absolute value accepts a turn in either direction; the test fixes the size of the
  // rotation, not its sign.
  EXPECT_NEAR(std::fabs(s_->emitterBasis[0].y), 1.0f, 1e-6f);
  EXPECT_NEAR(s_->emitterBasis[2].z, 1.0f, 1e-6f);
  // This kind has no move or scale operation, so code that goes through the entry must check these
  // pointers before a call.
  EXPECT_EQ(kind->move, nullptr);
  EXPECT_EQ(kind->scale, nullptr);
}

}  // namespace
