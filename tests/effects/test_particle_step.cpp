// Stepping particle systems against values computed here from the seeded random numbers:
// emission counts with their carry, bursts, every emitter shape, the integration terms,
// colliders, attractors, states, callbacks and the attached positions, and the guards for
// counts beyond the capacity, periods of 0 and mesh emitters without a usable mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "effects/particle_step.h"
#include "support/leak_check.h"

namespace {

using orvex::test::LeakCheckedTest;

constexpr uint32_t kSeed = 4242;

// The next numbers _zt_Rand gives after seeding, the generator seeded again afterwards.
class Draws {
 public:
  // Records n numbers and then seeds again, so the code under test draws the same sequence from
  // its start. Create it right before the step: any random number used in between would shift the
  // two apart.
  explicit Draws(int n) {
    orvex::SeedRandom(kSeed);
    for (int i = 0; i < n; ++i) values_.push_back(_zt_Rand());
    orvex::SeedRandom(kSeed);
  }
  // Reading past the recorded numbers throws from at() instead of yielding a wrong expectation.
  float Next() { return values_.at(next_++); }
  // Stretches one number around zero, so 0.75 becomes 0.5 and 0.25 becomes -0.5. It uses up one
  // draw, and the order of calls therefore matters.
  float Signed() { return 2.0f * (Next() - 0.5f); }

 private:
  std::vector<float> values_;
  size_t next_ = 0;
};

ztVector3D Add(ztVector3D a, ztVector3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
ztVector3D Scale(ztVector3D a, float f) { return {a.x * f, a.y * f, a.z * f}; }
ztVector3D Unit(ztVector3D a) {
  const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  // A vector of no length stays zero rather than being divided by 0.
  return l > 0.0f ? Scale(a, 1.0f / l) : ztVector3D{0.0f, 0.0f, 0.0f};
}

void ExpectNear(const ztVector3D& got, const ztVector3D& want, const char* what, const char* name) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what << " x, " << name;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what << " y, " << name;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what << " z, " << name;
}

class ParticleStepTest : public LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    // Created on its own and not attached to a model, so TearDown has to delete it.
    s_ = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
    ASSERT_NE(s_, nullptr);
    ztInitParticleParams(&p_);
  }
  void TearDown() override {
    // Deleted before the base class finishes, so the system's memory is already returned when the
    // base TearDown runs.
    ztDelete(ZT_TYPE_PARTICLE_SYSTEM, s_);
    LeakCheckedTest::TearDown();
  }

  // Fills the system from p_.
  void Fill() { ASSERT_EQ(ztSetCustomParticle(s_, &p_), ZT_OK); }

  // One particle, no emission of its own, alive for 5 s at a place with a velocity.
  void OneLivingParticle(ztVector3D position, ztVector3D velocity) {
    p_.capacity = p_.activeCount = 1;
    // Without behaviour flags the step emits nothing, so the values set here change only through
    // integration, colliders and attractors.
    p_.behaviourFlags = 0;
    Fill();
    s_->lives[0] = 5.0f;
    s_->positions[0] = position;
    s_->velocities[0] = velocity;
  }

  int Alive() const {
    int n = 0;
    // Counts over the capacity and not the active count, because some tests set the latter far
    // beyond the arrays or below zero.
    for (int i = 0; i < s_->capacity; ++i) n += s_->lives[i] > 0.0f ? 1 : 0;
    return n;
  }

  // Open to the damage tables of the tests.
 public:
  ztParticleSystemD* s_ = nullptr;
  // Value-initialised here and filled with the defaults in SetUp; tests change it before calling
  // Fill.
  ztParticleParamsD p_{};
};

// ---- Emission counts ----------------------------------------------------------------------

TEST_F(ParticleStepTest, ContinuousEmissionCarriesTheFraction) {
  Fill();  // 1000 particles over 8.1 s, 8 s lives
  orvex::SeedRandom(kSeed);
  float carry = 0.0f;
  int expected = 0;
  for (int step = 0; step < 20; ++step) {
    // Each step adds 12.35 births. The first two emit 12 and carry 0.35 and then 0.69; the third
    // reaches 13.04 and emits 13. No life ends within these two seconds, so the living count
    // equals the births so far.
    carry += 1000.0f * 0.1f / 8.1f;
    if (carry > 1.0f) {
      expected += static_cast<int>(carry);
      carry -= std::floor(carry);
    }
    orvex::StepParticleSystem(s_, 0.1f);
    ASSERT_EQ(Alive(), expected) << step;
  }
  // Twenty steps give 246 births, against 240 if the fraction were dropped each time.
  EXPECT_GT(expected, 20 * 12);  // the fractions add up to more births than 12 a step
  EXPECT_NEAR(s_->emissionAccumulator, carry, 1e-4f);
  EXPECT_NEAR(s_->totalTime, 2.0f, 1e-5f);
  EXPECT_EQ(s_->lastStepTime, 0.1f);
}

TEST_F(ParticleStepTest, EmissionOffsetAddsToTheContinuousCount) {
  // The step's 12.35 births plus 3 make 15.35, of which 15 are born at once.
  p_.emissionOffset = 3.0f;
  Fill();
  orvex::StepParticleSystem(s_, 0.1f);
  EXPECT_EQ(Alive(), 15);
}

TEST_F(ParticleStepTest, BurstFillsEveryDeadSlotOnTheFirstStepAndAfterEachPeriod) {
  p_.capacity = p_.activeCount = 50;
  p_.behaviourFlags = ZT_PARTICLE_BURST;
  p_.period = 2.0f;
  p_.lifetime = 1.0f;
  Fill();
  // A newborn is not aged in its birth step, so a life of 1 shows as alive for two steps of 0.5 s.
  // The next burst is expected on step 5, which is 2.5 s after the first and not exactly the
  // period of 2.
  const int expected[] = {50, 50, 0, 0, 0, 50, 50, 0};
  for (int step = 0; step < 8; ++step) {
    orvex::StepParticleSystem(s_, 0.5f);
    EXPECT_EQ(Alive(), expected[step]) << step;
  }
}

TEST_F(ParticleStepTest, PeriodOfZeroEmitsIntoEveryDeadSlotEachStep) {
  for (unsigned flags : {ZT_PARTICLE_CONTINUOUS, ZT_PARTICLE_BURST}) {
    p_.capacity = p_.activeCount = 20;
    p_.behaviourFlags = flags;
    // A rate of particles per period would divide by this 0. The finite accumulator checked at the
    // end shows that no infinity or NaN was stored.
    p_.period = 0.0f;
    p_.lifetime = 0.25f;
    Fill();
    for (int step = 0; step < 4; ++step) {
      orvex::StepParticleSystem(s_, 0.5f);  // every life ends within the step
      // The count is full after each step because slots whose lives ended are refilled within the
      // same step.
      EXPECT_EQ(Alive(), 20) << flags << " step " << step;
    }
    EXPECT_TRUE(std::isfinite(s_->emissionAccumulator));
  }
}

TEST_F(ParticleStepTest, ActiveCountAboveTheCapacityIsHeldToTheArrays) {
  p_.capacity = 10;
  p_.activeCount = 10;
  p_.behaviourFlags = ZT_PARTICLE_BURST;
  Fill();
  s_->activeCount = 100000;  // a host raised it without new arrays
  orvex::StepParticleSystem(s_, 0.1f);
  EXPECT_EQ(Alive(), 10);
  // A negative count must run no loop at all, so the ten lives from the step before remain.
  s_->activeCount = -5;
  orvex::StepParticleSystem(s_, 0.1f);
  EXPECT_EQ(Alive(), 10);  // nothing touched
  // A null system is accepted and ignored.
  orvex::StepParticleSystem(nullptr, 0.1f);
}

TEST_F(ParticleStepTest, InertSystemStepsWithoutTouchingAnything) {
  p_.capacity = p_.activeCount = 10;
  // The failed fill leaves no particle arrays behind, so the count raised below has nothing to
  // refer to.
  orvex::FailAllocationAfter(1);
  ASSERT_EQ(ztSetCustomParticle(s_, &p_), ZT_ERR_ALLOC);
  orvex::FailAllocationAfter(0);
  s_->activeCount = 10;  // even with a count that promises particles
  orvex::StepParticleSystem(s_, 0.1f);
  // The state is still running, so the step could not have skipped the work merely by finding the
  // system stopped.
  EXPECT_EQ(s_->state, ZT_PARTICLE_RUNNING);
}

// ---- Shapes -------------------------------------------------------------------------------

struct ShapeCase {
  const char* name;
  int shape;
  // The place and velocity of the particle born from the draws (after its life and force).
  std::function<void(Draws&, const ztParticleSystemD&, ztVector3D*, ztVector3D*)> birth;
};

// Each case repeats the step's own use of random numbers: life first, then three for the force,
// then the shape's draws, and last the speed jitter. Changing that order in the engine breaks
// these expectations even if the spread of particles stays the same.
TEST_F(ParticleStepTest, EveryShapePlacesItsBirthFromTheRandomNumbers) {
  const float dt = 0.01f;
  const ShapeCase cases[] = {
      {"line", ZT_PARTICLE_SHAPE_LINE,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         *p = Add(s.emitterPosition, Scale(s.direction, r.Next() * s.spreadLength));
         *v = Scale(s.direction, s.speed + r.Signed() * s.speedJitter);
       }},
      {"ellipse", ZT_PARTICLE_SHAPE_ELLIPSE,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         const float l = r.Next() * s.spreadLength;
         // The second number is scaled by the square root of 1 - u x u, which keeps the point
         // inside the ellipse: with u = 0.6 the other axis reaches at most 0.8 of its extent.
         const float u = r.Signed();
         const float w = r.Signed();
         // Basis: x axis along world y, y axis along world x.
         const ztVector3D local{0.0f, u * s.extent.x, std::sqrt(1.0f - u * u) * w * s.extent.z};
         *p = Add(Add(s.emitterPosition, Scale(s.direction, l)), local);
         *v = Scale(s.direction, s.speed + r.Signed() * s.speedJitter);
       }},
      {"rectangle in the basis", ZT_PARTICLE_SHAPE_RECTANGLE,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         const float l = r.Next() * s.spreadLength;
         // The same draws as the ellipse but without the square root, so the corners can be
         // reached. The x extent still follows the emitter's basis, here along world y.
         const float u = r.Signed();
         const float w = r.Signed();
         *p = Add(Add(s.emitterPosition, Scale(s.direction, l)), {0.0f, u * s.extent.x, w * s.extent.z});
         *v = Scale(s.direction, s.speed + r.Signed() * s.speedJitter);
       }},
      {"axis-aligned rectangle", ZT_PARTICLE_SHAPE_AXIS_RECTANGLE,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         const float l = r.Next() * s.spreadLength;
         // This shape ignores the emitter's basis: the x extent runs along world x although the
         // basis below is swapped.
         const float u = r.Signed();
         const float w = r.Signed();
         *p = Add(Add(s.emitterPosition, Scale(s.direction, l)), {u * s.extent.x, 0.0f, w * s.extent.z});
         *v = Scale(s.direction, s.speed + r.Signed() * s.speedJitter);
       }},
      {"ring", ZT_PARTICLE_SHAPE_RING,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         const float u = r.Signed();
         const float w = r.Signed();
         // The y extent shifts the ring along the second basis vector. The spread then scales the
         // whole offset by 1 to 1 + spreadLength, and the speed points outwards along it.
         const ztVector3D q{s.extent.y, u * s.extent.x, std::sqrt(1.0f - u * u) * w * s.extent.z};
         *p = Add(s.emitterPosition, Scale(q, 1.0f + r.Next() * s.spreadLength));
         *v = Scale(Unit(q), s.speed + r.Signed() * s.speedJitter);
       }},
      {"sphere", ZT_PARTICLE_SHAPE_SPHERE,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         // The three components only choose a direction, which is normalised before the extents
         // stretch it. The velocity follows the stretched offset, not the original direction.
         const float a = r.Next() - 0.5f;
         const float b = std::sqrt(1.0f - a * a) * (r.Next() - 0.5f);
         const float c = std::sqrt(1.0f - a * a - b * b) * (r.Next() - 0.5f);
         const ztVector3D n = Unit({a, b, c});
         const ztVector3D q{n.x * s.extent.x, n.y * s.extent.y, n.z * s.extent.z};
         *p = Add(s.emitterPosition, Scale(q, 1.0f + r.Next() * s.spreadLength));
         *v = Scale(Unit(q), s.speed + r.Signed() * s.speedJitter);
       }},
      {"box", ZT_PARTICLE_SHAPE_BOX,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         const float u = r.Signed();
         const float w = r.Signed();
         // Extents count as half sizes: each signed number reaches from minus to plus the extent
         // around the emitter.
         const float z = r.Signed();
         *p = Add(s.emitterPosition, {u * s.extent.x, w * s.extent.y, z * s.extent.z});
         *v = Scale(s.direction, s.speed + r.Signed() * s.speedJitter);
       }},
      {"scatter", ZT_PARTICLE_SHAPE_SCATTER,
       [](Draws& r, const ztParticleSystemD& s, ztVector3D* p, ztVector3D* v) {
         const float a = r.Next();
         const float b = std::sqrt(1.0f - a * a) * r.Next();
         // Here the first two numbers may use up the whole radius, and rounding could push the
         // rest just below zero. The clamp keeps the square root from giving NaN.
         const float c = std::sqrt(std::fmax(0.0f, 1.0f - a * a - b * b)) * r.Next();
         // The signs are drawn only after all three magnitudes, one number each, with values under
         // 0.5 meaning the negative side.
         const float sa = r.Next() < 0.5f ? -1.0f : 1.0f;
         const float sb = r.Next() < 0.5f ? -1.0f : 1.0f;
         const float sc = r.Next() < 0.5f ? -1.0f : 1.0f;
         *p = Add(s.emitterPosition, {sa * a * s.extent.x, sb * b * s.extent.y, sc * c * s.extent.z});
         *v = Scale(s.direction, s.speed + r.Signed() * s.speedJitter);
       }},
      {"unknown shape", 33,
       [](Draws&, const ztParticleSystemD&, ztVector3D* p, ztVector3D* v) {
         *p = {0.0f, 0.0f, 0.0f};  // left as it was
         *v = {0.0f, 0.0f, 0.0f};
       }},
  };
  for (const ShapeCase& c : cases) {
    // Starts each case from the defaults, so settings of the previous shape cannot carry over.
    ztInitParticleParams(&p_);
    p_.capacity = p_.activeCount = 1;
    p_.behaviourFlags = ZT_PARTICLE_BURST;
    p_.emitterShape = c.shape;
    p_.emitterPosition = {1.0f, 2.0f, 3.0f};
    // Already of unit length, as 0.36 + 0.64 = 1, so the speed along it is the plain speed value.
    p_.direction = {0.0f, 0.6f, 0.8f};
    p_.extent = {2.0f, 3.0f, 4.0f};
    p_.spreadLength = 5.0f;
    p_.speed = 10.0f;
    p_.speedJitter = 2.0f;
    p_.lifetime = 4.0f;
    p_.lifetimeVariation = 1.0f;
    p_.randomForce = {0.5f, 0.25f, 1.0f};
    Fill();
    // Set after the fill, with world x and y exchanged, so a shape that uses the basis gives a
    // different place from one that uses the world axes.
    s_->emitterBasis[0] = {0.0f, 1.0f, 0.0f};
    s_->emitterBasis[1] = {1.0f, 0.0f, 0.0f};
    // Thirty-two numbers are more than any of the shapes reads.
    Draws r(32);
    // The variation only shortens a life: with 4 and 1 it lies between 3 and 4.
    const float life = 4.0f - r.Next() * 1.0f;
    const float fx = r.Signed() * 0.5f;
    const float fy = r.Signed() * 0.25f;
    const float fz = r.Signed() * 1.0f;
    ztVector3D born{}, velocity{};
    c.birth(r, *s_, &born, &velocity);
    orvex::StepParticleSystem(s_, dt);
    // The full life is expected although a step has passed, because a particle is not aged in the
    // step that bears it.
    EXPECT_FLOAT_EQ(s_->lives[0], life) << c.name;
    ExpectNear(s_->forces[0], {fx, fy, fz}, "force", c.name);
    ExpectNear(s_->previousPositions[0], born, "birth place", c.name);
    // A newborn does move in its first step, by its birth velocity. The force joins the velocity
    // only afterwards and whole, not multiplied by the step time.
    ExpectNear(s_->positions[0], Add(born, Scale(velocity, dt)), "position", c.name);
    ExpectNear(s_->velocities[0], Add(velocity, {fx, fy, fz}), "velocity", c.name);
  }
}

// A model of one independent-triangles face in the plane y = 0, its normal along +y and its
// corner normals leaning to +x.
class MeshEmitterTest : public ParticleStepTest {
 protected:
  void SetUp() override {
    ParticleStepTest::SetUp();
    model_ = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
    ASSERT_NE(model_, nullptr);
    mesh_ = static_cast<ztTrianglesIndepD*>(ztNew(ZT_TYPE_TRIANGLES_INDEP));
    ASSERT_NE(mesh_, nullptr);
    mesh_->vertexCount = 3;
    // Both faces are the same triangle with the second and third corners exchanged, so the birth
    // place tells which face was chosen.
    mesh_->faceCount = 2;
    // The zeroed memory leaves the first vertex at the origin. It comes from the engine's
    // allocator because deleting the model releases it along with the mesh.
    mesh_->vertices = static_cast<ztVector3D*>(ztCalloc(3, sizeof(ztVector3D)));
    mesh_->faces = static_cast<ztIndepFaceD*>(ztCalloc(2, sizeof(ztIndepFaceD)));
    mesh_->vertices[1] = {4.0f, 0.0f, 0.0f};
    mesh_->vertices[2] = {0.0f, 0.0f, 4.0f};
    for (int f = 0; f < 2; ++f) {
      ztIndepFaceD& face = mesh_->faces[f];
      face.corners[0] = 0;
      face.corners[1] = f == 0 ? 1 : 2;
      face.corners[2] = f == 0 ? 2 : 1;
      face.faceNormal = {0.0f, 1.0f, 0.0f};
      // Kept at right angles to the face normal, so the velocity shows which of the two normals
      // was used.
      for (ztVector3D& n : face.cornerNormals) n = {1.0f, 0.0f, 0.0f};
    }
    model_->modelKind = ZT_MODEL_TRIANGLES_INDEP;
    // From here the mesh belongs to the model; a test must not delete it separately.
    model_->content = mesh_;
    p_.capacity = p_.activeCount = 1;
    p_.behaviourFlags = ZT_PARTICLE_BURST;
    p_.emitterShape = ZT_PARTICLE_SHAPE_MESH;
    p_.meshSource = 1;
    p_.meshModel = model_;
    p_.spreadLength = 2.0f;
    p_.speed = 3.0f;
  }
  void TearDown() override {
    ztDelete(ZT_TYPE_MODEL_NODE, model_);  // releases the mesh
    ParticleStepTest::TearDown();
  }

 public:
  ztModelNodeD* model_ = nullptr;
  ztTrianglesIndepD* mesh_ = nullptr;
};

TEST_F(MeshEmitterTest, BirthOnARandomPointOfAFaceAlongItsNormal) {
  for (unsigned flags : {0u, ZT_PARTICLE_CORNER_NORMALS}) {
    p_.behaviourFlags = ZT_PARTICLE_BURST | flags;
    Fill();
    Draws r(16);
    // Life and force come first in the sequence, and their numbers must be skipped even though the
    // defaults leave nothing random in them.
    r.Next();                             // life
    r.Next(), r.Next(), r.Next();         // force
    // A number below 0.5 picks face 0, the rest face 1.
    const int face = static_cast<int>(r.Next() * 2.0f);
    float u = r.Next();
    float v = r.Next();
    // Folds the half of the square that lies outside the triangle back into it: 0.8 and 0.7 become
    // 0.2 and 0.3.
    if (u + v > 1.0f) u = 1.0f - u, v = 1.0f - v;
    const ztVector3D second = face == 0 ? ztVector3D{4.0f, 0.0f, 0.0f} : ztVector3D{0.0f, 0.0f, 4.0f};
    const ztVector3D third = face == 0 ? ztVector3D{0.0f, 0.0f, 4.0f} : ztVector3D{4.0f, 0.0f, 0.0f};
    ztVector3D onFace = Add(Scale(second, u), Scale(third, v));
    // The spread lifts the place along the face normal in both runs. The corner normals flag
    // changes only the direction of the velocity.
    const ztVector3D born = Add(onFace, {0.0f, r.Next() * 2.0f, 0.0f});
    const ztVector3D along = flags != 0 ? ztVector3D{1.0f, 0.0f, 0.0f} : ztVector3D{0.0f, 1.0f, 0.0f};
    const float speed = 3.0f + r.Signed() * 0.0f;
    orvex::StepParticleSystem(s_, 0.0f);
    ExpectNear(s_->previousPositions[0], born, "birth place", flags != 0 ? "corner normals" : "face normal");
    ExpectNear(s_->velocities[0], Scale(along, speed), "velocity", flags != 0 ? "corner normals" : "face normal");
  }
}

TEST_F(MeshEmitterTest, FacesInOrderWrapAround) {
  p_.behaviourFlags = ZT_PARTICLE_BURST | ZT_PARTICLE_FACES_IN_ORDER;
  p_.lifetime = 0.1f;
  // With no period and a life shorter than the step, the single particle is born again on each
  // step and moves on by one face.
  p_.period = 0.0f;
  Fill();
  // The counter may rest at 2, the number of faces, between births. The wrap to 0 happens when the
  // next birth uses it, which then leaves 1.
  const int expected[] = {1, 2, 1, 2};  // the next face after each birth; 2 wraps to 0
  for (int step = 0; step < 4; ++step) {
    orvex::StepParticleSystem(s_, 0.2f);
    EXPECT_EQ(s_->meshFace, expected[step]) << step;
  }
}

struct MeshDamage {
  const char* name;
  std::function<void(MeshEmitterTest*)> damage;
  // Undoes the damage so the next case starts from a sound mesh, and so TearDown deletes the mesh
  // under its real type.
  std::function<void(MeshEmitterTest*)> repair;
};

TEST_F(MeshEmitterTest, UnusableMeshEmitsNothingNewButGivesALife) {
  const MeshDamage damages[] = {
      {"no mesh source", [](MeshEmitterTest* t) { t->p_.meshSource = 0; },
       [](MeshEmitterTest* t) { t->p_.meshSource = 1; }},
      {"no model", [](MeshEmitterTest* t) { t->p_.meshModel = nullptr; },
       [](MeshEmitterTest* t) { t->p_.meshModel = t->model_; }},
      {"model of another kind", [](MeshEmitterTest* t) { t->model_->modelKind = ZT_MODEL_TRIANGLES; },
       [](MeshEmitterTest* t) { t->model_->modelKind = ZT_MODEL_TRIANGLES_INDEP; }},
      {"no faces", [](MeshEmitterTest* t) { t->mesh_->faceCount = 0; },
       [](MeshEmitterTest* t) { t->mesh_->faceCount = 2; }},
      {"corner beyond the positions",
       [](MeshEmitterTest* t) { t->mesh_->faces[0].corners[2] = t->mesh_->faces[1].corners[1] = 3; },
       [](MeshEmitterTest* t) { t->mesh_->faces[0].corners[2] = t->mesh_->faces[1].corners[1] = 2; }},
      {"content of another type", [](MeshEmitterTest* t) { t->mesh_->type = ZT_TYPE_PARTICLE_SYSTEM; },
       [](MeshEmitterTest* t) { t->mesh_->type = ZT_TYPE_TRIANGLES_INDEP; }},
  };
  for (const MeshDamage& d : damages) {
    // Done before the fill, because some of the damage is to the parameters that the fill reads.
    d.damage(this);
    Fill();
    // A place no birth on this mesh could give, so finding it unchanged proves that the shape code
    // wrote nothing.
    s_->positions[0] = {7.0f, 8.0f, 9.0f};
    orvex::StepParticleSystem(s_, 0.0f);
    // The default life of 8 is still handed out, so the slot counts as alive and is not retried at
    // each step.
    EXPECT_EQ(s_->lives[0], 8.0f) << d.name;
    ExpectNear(s_->positions[0], {7.0f, 8.0f, 9.0f}, "kept place", d.name);
    ExpectNear(s_->velocities[0], {0.0f, 0.0f, 0.0f}, "kept velocity", d.name);
    d.repair(this);
  }
}

// ---- Integration --------------------------------------------------------------------------

TEST_F(ParticleStepTest, IntegrationMovesThenDampsThenAddsForcesAndYoungJitter) {
  p_.damping = 0.5f;
  p_.gravity = {0.0f, -1.0f, 0.0f};
  p_.jitter = {1.0f, 2.0f, 3.0f};
  p_.jitterTime = 1.0f;
  p_.lifetime = 8.0f;
  OneLivingParticle({1.0f, 1.0f, 1.0f}, {2.0f, 4.0f, 6.0f});
  s_->forces[0] = {0.5f, 0.0f, 0.0f};
  // The step brings the life down to 7.25, an age of 0.75 against the jitter time of 1.
  s_->lives[0] = 7.75f;  // three quarters of a second old after the step: jittered
  // Nothing is born in this step, so the first three numbers of the sequence are the jitter's.
  Draws r(3);
  const float jx = r.Signed(), jy = r.Signed() * 2.0f, jz = r.Signed() * 3.0f;
  orvex::StepParticleSystem(s_, 0.5f);
  ExpectNear(s_->previousPositions[0], {1.0f, 1.0f, 1.0f}, "previous", "young");
  // The move uses the velocity from before the step: 1 + 2 x 0.5 = 2. Had damping come first, x
  // would be 1.5.
  ExpectNear(s_->positions[0], {2.0f, 3.0f, 4.0f}, "position", "young");
  // The velocity is halved, then force and gravity are added whole without the step time: in y, 4
  // x 0.5 - 1 = 1 before the jitter.
  ExpectNear(s_->velocities[0], {1.0f + 0.5f + jx, 2.0f - 1.0f + jy, 3.0f + jz}, "velocity", "young");
  // Older than the jitter time: no jitter, no random number drawn.
  s_->lives[0] = 2.0f;
  s_->velocities[0] = {2.0f, 4.0f, 6.0f};
  orvex::StepParticleSystem(s_, 0.5f);
  ExpectNear(s_->velocities[0], {1.5f, 1.0f, 3.0f}, "velocity", "old");
}

struct ColliderCase {
  const char* name;
  int kind;
  float radius;
  // The speed is reversed and divided by this, so 20 downwards with divisor 2 leaves as 10
  // upwards.
  float divisor;
  float startY;
  float expectedY;
  float expectedVy;
};

TEST_F(ParticleStepTest, DiscColliderBouncesParticlesCrossingItWithinItsRadius) {
  const ColliderCase cases[] = {
      {"bounce, divisor 2", ZT_COLLIDER_DISC, 10.0f, 2.0f, 1.0f, 0.0f, 10.0f},
      {"divisor 0 taken as 1", ZT_COLLIDER_DISC, 10.0f, 0.0f, 1.0f, 0.0f, 20.0f},
      {"outside the radius", ZT_COLLIDER_DISC, 2.0f, 2.0f, 1.0f, -1.0f, -20.0f},
      {"not crossing", ZT_COLLIDER_DISC, 10.0f, 2.0f, 5.0f, 3.0f, -20.0f},
      {"starting below", ZT_COLLIDER_DISC, 10.0f, 2.0f, -1.0f, -3.0f, -20.0f},
      {"other kind", 11, 10.0f, 2.0f, 1.0f, -1.0f, -20.0f},
  };
  for (const ColliderCase& c : cases) {
    ztInitParticleParams(&p_);
    p_.colliderCount = 1;
    // At 20 units a second the particle falls 2 in this step, so from 1 it crosses the disc and
    // from 5 it does not. It sits 3 from the centre, inside a radius of 10 and outside one of 2.
    OneLivingParticle({3.0f, c.startY, 0.0f}, {0.0f, -20.0f, 0.0f});
    s_->colliders[0] = {c.kind, {0.0f, 0.0f, 0.0f}, c.radius, c.divisor};
    orvex::StepParticleSystem(s_, 0.1f);
    // After a bounce the particle is expected on the disc's plane at 0 and not mirrored above it,
    // whatever the divisor.
    EXPECT_NEAR(s_->positions[0].y, c.expectedY, 1e-5f) << c.name;
    EXPECT_NEAR(s_->velocities[0].y, c.expectedVy, 1e-5f) << c.name;
  }
}

struct AttractorCase {
  const char* name;
  float distance;      // along +x from the attractor
  float innerRadius;
  float outerRadius;
  int outerMode;
  int innerMode;
  // A pull gives (v + strength x w) x factor and a scale gives v x factor x w. With positive
  // strength the pull adds speed along +x, which is away from the attractor.
  float expectedVx;    // starting from velocity (1, 0, 0)
};

TEST_F(ParticleStepTest, AttractorZonesChangeTheVelocity) {
  // Outer: strength 2, factor 0.5, a 1, b 1; inner: strength 4, factor 2, a 0, b 2.
  const AttractorCase cases[] = {
      // t = (6 - 2) / (10 - 2) = 0.5, w = 1 / (0.5 + 1): (1 + 2 w) x 0.5
      {"outer pull", 6.0f, 2.0f, 10.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_PULL, (1.0f + 2.0f / 1.5f) * 0.5f},
      {"outer scale", 6.0f, 2.0f, 10.0f, ZT_ATTRACTOR_SCALE, ZT_ATTRACTOR_PULL, 0.5f / 1.5f},
      // inside: w = 1 / (0 + 2)
      {"inner pull", 1.0f, 2.0f, 10.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_PULL, (1.0f + 4.0f * 0.5f) * 2.0f},
      {"inner scale", 1.0f, 2.0f, 10.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_SCALE, 2.0f * 0.5f},
      {"other mode", 1.0f, 2.0f, 10.0f, ZT_ATTRACTOR_PULL, 7, 1.0f},
      {"beyond the outer radius", 11.0f, 2.0f, 10.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_PULL, 1.0f},
      {"on the attractor", 0.0f, 2.0f, 10.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_PULL, 1.0f},
      {"outer zone of no width", 5.0f, 5.0f, 5.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_PULL, (1.0f + 4.0f * 0.5f) * 2.0f},
      {"inner radius 0", 3.0f, 0.0f, 10.0f, ZT_ATTRACTOR_PULL, ZT_ATTRACTOR_PULL, (1.0f + 2.0f / 1.7f) * 0.5f},
  };
  for (const AttractorCase& c : cases) {
    ztInitParticleParams(&p_);
    p_.attractorCount = 1;
    OneLivingParticle({c.distance, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ztParticleAttractorD& a = s_->attractors[0];
    a.innerRadius = c.innerRadius;
    a.outerRadius = c.outerRadius;
    a.outerMode = c.outerMode;
    a.innerMode = c.innerMode;
    a.outerStrength = 2.0f, a.outerFactor = 0.5f, a.outerFalloffA = 1.0f, a.outerFalloffB = 1.0f;
    a.innerStrength = 4.0f, a.innerFactor = 2.0f, a.innerFalloffA = 0.0f, a.innerFalloffB = 2.0f;
    // A step of no time still applies the attractors, so their change does not depend on the step
    // length and the particle stays at its distance.
    orvex::StepParticleSystem(s_, 0.0f);
    EXPECT_NEAR(s_->velocities[0].x, c.expectedVx, 1e-5f) << c.name;
    // Guards the two divisions by zero: the direction when the particle sits on the attractor, and
    // the position within a zone whose radii are equal. The latter is expected to count as inside.
    EXPECT_TRUE(std::isfinite(s_->velocities[0].x)) << c.name;
  }
}

TEST_F(ParticleStepTest, ZeroFalloffWeightIsSkipped) {
  p_.attractorCount = 1;
  OneLivingParticle({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
  ztParticleAttractorD& a = s_->attractors[0];
  a.innerRadius = 2.0f;
  a.outerRadius = 4.0f;
  a.innerStrength = 3.0f;
  a.innerFalloffA = 0.0f;
  // Both falloff terms are 0, so the weight would be infinite; the velocity must come out exactly
  // as it went in.
  a.innerFalloffB = 0.0f;  // 1 / 0
  orvex::StepParticleSystem(s_, 0.0f);
  EXPECT_EQ(s_->velocities[0].x, 1.0f);
}

// ---- States -------------------------------------------------------------------------------

TEST_F(ParticleStepTest, FinishingStopsEmissionAndStopsWhenNoneLives) {
  p_.capacity = p_.activeCount = 10;
  p_.behaviourFlags = ZT_PARTICLE_BURST;
  p_.lifetime = 1.0f;
  Fill();
  orvex::StepParticleSystem(s_, 0.5f);
  ASSERT_EQ(Alive(), 10);
  s_->state = ZT_PARTICLE_FINISHING;
  // The clock is far past the period, so only the finishing state can be holding the burst back.
  s_->burstClock = 100.0f;  // a burst would be due
  orvex::StepParticleSystem(s_, 0.4f);
  EXPECT_EQ(Alive(), 10);
  EXPECT_EQ(s_->state, ZT_PARTICLE_FINISHING);
  // The lives stood at 0.6 after the last step, so 0.7 ends them all, and the same step that finds
  // none alive sets the state to stopped.
  orvex::StepParticleSystem(s_, 0.7f);
  EXPECT_EQ(Alive(), 0);
  EXPECT_EQ(s_->state, ZT_PARTICLE_STOPPED);
  // Stopped: time is counted, nothing else happens.
  const ztVector3D before = s_->positions[0];
  orvex::StepParticleSystem(s_, 1.0f);
  EXPECT_EQ(s_->positions[0].x, before.x);
  EXPECT_EQ(Alive(), 0);
  // All four steps count: 0.5 + 0.4 + 0.7 + 1.0, the last one while stopped.
  EXPECT_NEAR(s_->totalTime, 2.6f, 1e-5f);
}

TEST_F(ParticleStepTest, TimedStateRunsForOneLifetimeThenFinishes) {
  p_.capacity = p_.activeCount = 10;
  p_.state = ZT_PARTICLE_TIMED;
  p_.lifetime = 1.0f;
  p_.behaviourFlags = ZT_PARTICLE_BURST;
  Fill();
  orvex::StepParticleSystem(s_, 0.5f);
  EXPECT_EQ(s_->state, ZT_PARTICLE_TIMED);
  orvex::StepParticleSystem(s_, 0.5f);
  // The clock reaches the lifetime of 1 exactly, and that is enough to finish. It returns to 0,
  // ready for another timed run.
  EXPECT_EQ(s_->state, ZT_PARTICLE_FINISHING);
  EXPECT_EQ(s_->timedClock, 0.0f);
  orvex::StepParticleSystem(s_, 0.5f);  // the burst lives end, none is born
  EXPECT_EQ(s_->state, ZT_PARTICLE_STOPPED);
}

// ---- Emitter path and callbacks -------------------------------------------------------------

TEST_F(ParticleStepTest, BirthsSpreadAlongTheEmitterPathAndTheEmitterStaysPut) {
  p_.capacity = p_.activeCount = 4;
  p_.behaviourFlags = ZT_PARTICLE_BURST | ZT_PARTICLE_SPREAD_ALONG_PATH;
  p_.emitterShape = ZT_PARTICLE_SHAPE_LINE;
  // Without speed the particles stay where they were born, so their positions show the spread
  // alone.
  p_.speed = 0.0f;
  Fill();
  // Both places are set after the fill to stand for an emitter that moved 8 units since the last
  // step.
  s_->previousEmitterPosition = {0.0f, 0.0f, 0.0f};
  s_->emitterPosition = {8.0f, 0.0f, 0.0f};
  orvex::StepParticleSystem(s_, 0.1f);
  // Four births divide the path into steps of 8 / 4 = 2. The old place itself gets no particle, as
  // the last birth stops one step short of it.
  const float expected[] = {8.0f, 6.0f, 4.0f, 2.0f};  // from the new place back to the old
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s_->positions[i].x, expected[i]) << i;
  EXPECT_EQ(s_->emitterPosition.x, 8.0f);
  // The previous place has caught up with the current one, so the next step would spread along new
  // movement only.
  EXPECT_EQ(s_->previousEmitterPosition.x, 8.0f);
}

struct CallbackLog {
  int beforeUpdate = 0, afterUpdate = 0, beforeIntegrate = 0, integrate = 0, beforeAttach = 0, afterAttach = 0;
  // The slot passed to each beforeAttach call, in the order of the particles.
  std::vector<int> slots;
};
// Global because the callbacks are lambdas without captures; each test using it has to reset it
// first.
CallbackLog g_log;

TEST_F(ParticleStepTest, CallbacksRunAroundEveryParticleAndIntegrateReplacesTheBuiltIn) {
  p_.capacity = p_.activeCount = 6;
  p_.behaviourFlags = ZT_PARTICLE_BURST;
  p_.attachedCount = 3;
  p_.drawFlags = ZT_PARTICLE_DRAW_OBJECTS;
  p_.speed = 5.0f;
  Fill();
  g_log = {};
  ztVector3D targets[3] = {};
  // The system writes through these pointers into the test's own array. Slot 1 is left null to
  // show that it is skipped without harm.
  s_->attachedPositions[0] = &targets[0];
  s_->attachedPositions[2] = &targets[2];
  s_->beforeUpdate = [](ztParticleSystemD*, int) { ++g_log.beforeUpdate; };
  s_->afterUpdate = [](ztParticleSystemD*, int) { ++g_log.afterUpdate; };
  s_->beforeIntegrate = [](ztParticleSystemD*, int) { ++g_log.beforeIntegrate; };
  s_->integrate = [](ztParticleSystemD* s, int i) {
    ++g_log.integrate;
    // Writes the particle's index as its place. The speed of 5 would have moved it elsewhere if
    // the built-in integration had run as well.
    s->positions[i] = {static_cast<float>(i), 0.0f, 0.0f};
  };
  s_->beforeAttach = [](ztParticleSystemD*, int, int k) {
    ++g_log.beforeAttach;
    g_log.slots.push_back(k);
  };
  s_->afterAttach = [](ztParticleSystemD*, int, int) { ++g_log.afterAttach; };
  orvex::StepParticleSystem(s_, 0.1f);
  EXPECT_EQ(g_log.beforeUpdate, 6);
  EXPECT_EQ(g_log.afterUpdate, 6);
  EXPECT_EQ(g_log.beforeIntegrate, 6);
  EXPECT_EQ(g_log.integrate, 6);
  EXPECT_EQ(g_log.slots, (std::vector<int>{0, 0, 1, 1, 2, 2}));
  // The callbacks run for all six particles, including the two whose slot has no pointer.
  EXPECT_EQ(g_log.afterAttach, 6);
  // The last particle of each slot leaves its position; slot 1 has no pointer.
  EXPECT_EQ(targets[0].x, 1.0f);
  EXPECT_EQ(targets[2].x, 5.0f);
}

TEST(ParticleSlots, SlotsSpreadEvenlyAndStayInRange) {
  EXPECT_EQ(orvex::AttachedSlot(0, 3, 6), 0);
  EXPECT_EQ(orvex::AttachedSlot(5, 3, 6), 2);
  // The slot is index x slots / active count, rounded down: 999 x 7 / 1000 = 6.99 gives 6, the
  // last of seven.
  EXPECT_EQ(orvex::AttachedSlot(999, 7, 1000), 6);
  // The product here does not fit in 32 bits, so the calculation needs a wider type to keep the
  // slot in range.
  EXPECT_EQ(orvex::AttachedSlot(INT_MAX - 1, INT_MAX, INT_MAX), INT_MAX - 1);
  EXPECT_EQ(orvex::AttachedSlot(50, 3, 10), 2);  // a particle beyond the active count
  // With no slots at all the result is 0 and not -1. A caller must still check the count before
  // using it as an index.
  EXPECT_EQ(orvex::AttachedSlot(1, 0, 10), 0);
}

TEST(ParticleRandom, SeedingRepeatsTheSequence) {
  orvex::SeedRandom(7);
  const float a = _zt_Rand(), b = _zt_Rand();
  orvex::SeedRandom(7);
  EXPECT_EQ(_zt_Rand(), a);
  EXPECT_EQ(_zt_Rand(), b);
  orvex::SeedRandom(8);
  // A different seed has to change the sequence, or a generator that ignored its seed would pass
  // the checks above.
  EXPECT_NE(_zt_Rand(), a);
}

}  // namespace
