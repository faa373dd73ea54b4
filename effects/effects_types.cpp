// effects_types.cpp - type table of the effects records: particle systems with their
// colliders and attractors, and animated grounds, with defaults, release rules and the
// layouts that hosts read and write.
#include "effects/effects.h"

namespace {

// One constant feeds four fields, so changing it moves the velocity factors and the fall-off b
// terms of both zones together.
constexpr float kAttractorDefaultFactor = 1.0f;  // velocity factors and fall-off b terms

// Both zones pull with unit factors and unit fall-off.
void AttractorDefaults(void* rec) {
  ztParticleAttractorD* a = static_cast<ztParticleAttractorD*>(rec);
  // Only the modes, the factors and the b terms are written here; outerRadius, outerFalloffA and
  // the other fields keep whatever the record held on entry.
  a->outerMode = ZT_ATTRACTOR_PULL;
  a->innerMode = ZT_ATTRACTOR_PULL;
  a->outerFactor = kAttractorDefaultFactor;
  a->innerFactor = kAttractorDefaultFactor;
  a->outerFalloffB = kAttractorDefaultFactor;
  a->innerFalloffB = kAttractorDefaultFactor;
}

// The parameter defaults with an identity emitter basis. No array is allocated yet
// (ztSetCustomParticle sizes them), so every count that describes an array stays 0.
void ParticleSystemDefaults(void* rec) {
  ztParticleSystemD* s = static_cast<ztParticleSystemD*>(rec);
  // The defaults go through a parameter record on the stack, so a new system starts from the same
  // values that ztInitParticleParams gives a host.
  ztParticleParamsD defaults;
  ztInitParticleParams(&defaults);
  orvex::CopyParticleParams(s, &defaults);
  // This has to follow the copy, which brings in the default counts as well; run earlier, it would
  // leave counts that describe arrays nobody has allocated.
  orvex::ClearParticleCounts(s);
  // Only the diagonal is written, so the basis is an identity only if the other six components are
  // already 0. ParticleRealRotate later turns these three axes in place, which carries any wrong
  // start along.
  s->emitterBasis[0].x = 1.0f;
  s->emitterBasis[1].y = 1.0f;
  s->emitterBasis[2].z = 1.0f;
}

// A system owns its particle, key, collider, attractor and attached-slot arrays; the
// attached objects and the mesh model are references.
void ParticleSystemRelease(void* rec) {
  // The helper clears the array pointers but not the counts, and this callback leaves them as they
  // are too.
  orvex::ReleaseParticleArrays(static_cast<ztParticleSystemD*>(rec));
}

// An enabled ground with a fresh blend block.
void XGroundDefaults(void* rec) {
  ztXGroundD* g = static_cast<ztXGroundD*>(rec);
  // Drawing skips a disabled ground, so without this a new one would stay invisible until a host
  // switched it on.
  g->enabled = 1;
  // The blend block is embedded in the ground, not pointed to, so its own type's defaults are
  // applied in place.
  orvex::InitRecord(ZT_TYPE_BLEND, &g->blend);
}

// A ground owns its star-field arrays; its textures are references left to the database.
void XGroundRelease(void* rec) {
  ztXGroundD* g = static_cast<ztXGroundD*>(rec);
  // Ten arrays are freed: positions and colours for fixed stars, dots and streaks, but velocities
  // and alive marks only for dots and streaks. An array added to the star field needs its own line
  // here, or it leaks with each released ground.
  orvex::FreeAndClear(g->fixedStarPositions);
  orvex::FreeAndClear(g->dotPositions);
  orvex::FreeAndClear(g->streakPositions);
  orvex::FreeAndClear(g->dotVelocities);
  orvex::FreeAndClear(g->streakVelocities);
  orvex::FreeAndClear(g->fixedStarColors);
  orvex::FreeAndClear(g->dotColors);
  orvex::FreeAndClear(g->streakColors);
  orvex::FreeAndClear(g->dotAlive);
  orvex::FreeAndClear(g->streakAlive);
}

// {code, size, header, nullWhenEmpty, releaseFlag, defaults, release, destroy}
const orvex::TypeInfo kEntries[] = {
    {ZT_TYPE_WORDS6_B, sizeof(ztParticleColliderD), false, false, false, nullptr, nullptr, nullptr},
    {ZT_TYPE_PARTICLE, sizeof(ztParticleAttractorD), false, false, false, AttractorDefaults, nullptr, nullptr},
    {ZT_TYPE_PARTICLE_SYSTEM, sizeof(ztParticleSystemD), true, true, false, ParticleSystemDefaults,
     ParticleSystemRelease, nullptr},
    {ZT_TYPE_XGROUND, sizeof(ztXGroundD), true, true, true, XGroundDefaults, XGroundRelease, nullptr},
};

// ---- Layouts hosts read and write (natural alignment) -----------------------------

// Records without pointers first (one layout on every build), then the offsets of 64-bit
// builds (8-byte pointers) and those of 32-bit builds (4-byte pointers: the 32-bit Windows
// DLL's hosts), both by the same natural alignment.
static_assert(sizeof(ztParticleColliderD) == 24);

// These checks run at compile time: inserting, reordering or resizing a field before a checked one
// stops the build instead of silently shifting what hosts read.
static_assert(offsetof(ztParticleAttractorD, outerMode) == 12);
static_assert(offsetof(ztParticleAttractorD, outerRadius) == 28);
static_assert(offsetof(ztParticleAttractorD, outerFalloffA) == 48);
static_assert(offsetof(ztParticleAttractorD, innerFalloffB) == 64);
// The last field starts at 64 and takes 4 bytes, giving 68 with no tail padding.
static_assert(sizeof(ztParticleAttractorD) == 68);

#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(ztParticleParamsD, attenuation) == 20);
static_assert(offsetof(ztParticleParamsD, gravity) == 32);
static_assert(offsetof(ztParticleParamsD, activeCount) == 64);
static_assert(offsetof(ztParticleParamsD, behaviourFlags) == 96);
static_assert(offsetof(ztParticleParamsD, emitterPosition) == 100);
static_assert(offsetof(ztParticleParamsD, extent) == 124);
static_assert(offsetof(ztParticleParamsD, period) == 156);
static_assert(offsetof(ztParticleParamsD, randomForce) == 164);
static_assert(offsetof(ztParticleParamsD, lifetime) == 176);
static_assert(offsetof(ztParticleParamsD, reserved2) == 188);
// Up to here both builds share their offsets. The pointer is 4 bytes wider in this build, which
// moves attachedCount from 204 to 208.
static_assert(offsetof(ztParticleParamsD, meshModel) == 192);
static_assert(offsetof(ztParticleParamsD, attachedCount) == 208);
// attachedCount ends at 212, and the pointer's 8-byte alignment rounds the size up to 216.
static_assert(sizeof(ztParticleParamsD) == 216);

static_assert(offsetof(ztParticleSystemD, state) == 8);
static_assert(offsetof(ztParticleSystemD, capacity) == 76);
static_assert(offsetof(ztParticleSystemD, positions) == 80);
// Four pointer widths after positions: 80 + 4 * 8 = 112 here, and 80 + 4 * 4 = 96 in 32-bit
// builds.
static_assert(offsetof(ztParticleSystemD, lives) == 112);
static_assert(offsetof(ztParticleSystemD, sizeKeys) == 128);
static_assert(offsetof(ztParticleSystemD, rotationKeys) == 176);
static_assert(offsetof(ztParticleSystemD, keyFlags) == 184);
static_assert(offsetof(ztParticleSystemD, emitterBasis) == 196);
// The basis is three vectors of three floats, 36 bytes, so 196 + 36 = 232.
static_assert(offsetof(ztParticleSystemD, emitterPosition) == 232);
static_assert(offsetof(ztParticleSystemD, spreadLength) == 268);
static_assert(offsetof(ztParticleSystemD, meshModel) == 328);
static_assert(offsetof(ztParticleSystemD, colliders) == 344);
static_assert(offsetof(ztParticleSystemD, attachedObjects) == 376);
static_assert(offsetof(ztParticleSystemD, beforeUpdate) == 408);
// Seven pointer steps after beforeUpdate: 408 + 7 * 8 = 464.
static_assert(offsetof(ztParticleSystemD, afterDrawObject) == 464);
static_assert(offsetof(ztParticleSystemD, lastStepTime) == 472);
static_assert(offsetof(ztParticleSystemD, previousEmitterPosition) == 492);
static_assert(offsetof(ztParticleSystemD, meshFace) == 528);
// meshFace ends at 532, and alignment to 8 adds 4 bytes of tail padding.
static_assert(sizeof(ztParticleSystemD) == 536);

static_assert(offsetof(ztXGroundParamsD, colors) == 8);
static_assert(offsetof(ztXGroundParamsD, blend) == 72);
// The blend block takes 44 bytes and ends at 72 + 44 = 116; the pointer after it needs a multiple
// of 8, so 4 bytes of padding put it at 120.
static_assert(offsetof(ztXGroundParamsD, texture) == 120);
static_assert(offsetof(ztXGroundParamsD, reserved) == 136);
static_assert(offsetof(ztXGroundParamsD, callbackArgument) == 144);
static_assert(offsetof(ztXGroundParamsD, fixedStarCount) == 160);
static_assert(offsetof(ztXGroundParamsD, dotBrightness) == 172);
static_assert(offsetof(ztXGroundParamsD, streakWidth) == 204);
static_assert(sizeof(ztXGroundParamsD) == 208);

static_assert(offsetof(ztXGroundD, flags) == 8);
static_assert(offsetof(ztXGroundD, enabled) == 16);
static_assert(offsetof(ztXGroundD, colors) == 20);
static_assert(offsetof(ztXGroundD, blend) == 84);
// Here the same 44-byte block ends at 84 + 44 = 128, already a multiple of 8, so texture has this
// offset in both builds.
static_assert(offsetof(ztXGroundD, texture) == 128);
static_assert(offsetof(ztXGroundD, callback) == 152);
static_assert(offsetof(ztXGroundD, starsPlaced) == 172);
static_assert(offsetof(ztXGroundD, fixedStarPositions) == 176);
// Nine pointer steps after fixedStarPositions, 176 + 9 * 8 = 248, which is just room for the ten
// arrays that XGroundRelease frees.
static_assert(offsetof(ztXGroundD, streakAlive) == 248);
static_assert(offsetof(ztXGroundD, dotBrightness) == 256);
static_assert(offsetof(ztXGroundD, streakWidth) == 288);
// streakWidth ends at 292, so 4 bytes of padding come before this pointer.
static_assert(offsetof(ztXGroundD, next) == 296);
static_assert(sizeof(ztXGroundD) == 312);
#else  // 32-bit builds: 4-byte pointers
static_assert(offsetof(ztParticleParamsD, attenuation) == 20);
static_assert(offsetof(ztParticleParamsD, gravity) == 32);
static_assert(offsetof(ztParticleParamsD, activeCount) == 64);
static_assert(offsetof(ztParticleParamsD, behaviourFlags) == 96);
static_assert(offsetof(ztParticleParamsD, emitterPosition) == 100);
static_assert(offsetof(ztParticleParamsD, extent) == 124);
static_assert(offsetof(ztParticleParamsD, period) == 156);
static_assert(offsetof(ztParticleParamsD, randomForce) == 164);
static_assert(offsetof(ztParticleParamsD, lifetime) == 176);
static_assert(offsetof(ztParticleParamsD, reserved2) == 188);
static_assert(offsetof(ztParticleParamsD, meshModel) == 192);
static_assert(offsetof(ztParticleParamsD, attachedCount) == 204);
// 208 bytes are 52 words of 4 bytes, the number CopyParticleParams copies; only in this build is
// the record exactly that long.
static_assert(sizeof(ztParticleParamsD) == 208);

static_assert(offsetof(ztParticleSystemD, state) == 8);
static_assert(offsetof(ztParticleSystemD, capacity) == 76);
static_assert(offsetof(ztParticleSystemD, positions) == 80);
static_assert(offsetof(ztParticleSystemD, lives) == 96);
static_assert(offsetof(ztParticleSystemD, sizeKeys) == 104);
static_assert(offsetof(ztParticleSystemD, rotationKeys) == 128);
static_assert(offsetof(ztParticleSystemD, keyFlags) == 132);
static_assert(offsetof(ztParticleSystemD, emitterBasis) == 144);
static_assert(offsetof(ztParticleSystemD, emitterPosition) == 180);
static_assert(offsetof(ztParticleSystemD, spreadLength) == 216);
// 216 + 56 = 272 needs no padding here, while the 64-bit layout goes from 268 + 56 = 324 up to
// 328.
static_assert(offsetof(ztParticleSystemD, meshModel) == 272);
static_assert(offsetof(ztParticleSystemD, colliders) == 280);
static_assert(offsetof(ztParticleSystemD, attachedObjects) == 296);
static_assert(offsetof(ztParticleSystemD, beforeUpdate) == 312);
static_assert(offsetof(ztParticleSystemD, afterDrawObject) == 340);
static_assert(offsetof(ztParticleSystemD, lastStepTime) == 344);
static_assert(offsetof(ztParticleSystemD, previousEmitterPosition) == 364);
static_assert(offsetof(ztParticleSystemD, meshFace) == 400);
static_assert(sizeof(ztParticleSystemD) == 404);

static_assert(offsetof(ztXGroundParamsD, colors) == 8);
static_assert(offsetof(ztXGroundParamsD, blend) == 72);
// With 4-byte alignment the pointer follows the blend block directly, at 72 + 44 = 116.
static_assert(offsetof(ztXGroundParamsD, texture) == 116);
static_assert(offsetof(ztXGroundParamsD, reserved) == 124);
static_assert(offsetof(ztXGroundParamsD, callbackArgument) == 128);
static_assert(offsetof(ztXGroundParamsD, fixedStarCount) == 136);
static_assert(offsetof(ztXGroundParamsD, dotBrightness) == 148);
static_assert(offsetof(ztXGroundParamsD, streakWidth) == 180);
static_assert(sizeof(ztXGroundParamsD) == 184);

static_assert(offsetof(ztXGroundD, flags) == 8);
static_assert(offsetof(ztXGroundD, enabled) == 16);
static_assert(offsetof(ztXGroundD, colors) == 20);
static_assert(offsetof(ztXGroundD, blend) == 84);
static_assert(offsetof(ztXGroundD, texture) == 128);
// The first checked offset of this record to differ between builds: three pointers from 128 give
// 140 here and 152 with 8-byte pointers.
static_assert(offsetof(ztXGroundD, callback) == 140);
static_assert(offsetof(ztXGroundD, starsPlaced) == 156);
static_assert(offsetof(ztXGroundD, fixedStarPositions) == 160);
static_assert(offsetof(ztXGroundD, streakAlive) == 196);
static_assert(offsetof(ztXGroundD, dotBrightness) == 200);
static_assert(offsetof(ztXGroundD, streakWidth) == 232);
static_assert(offsetof(ztXGroundD, next) == 236);
static_assert(sizeof(ztXGroundD) == 244);
#endif  // 64-bit and 32-bit layouts

}  // namespace

namespace orvex {

// The count is derived from the array, so a new row in kEntries is picked up without another edit.
// A const at namespace scope is local to its source file unless an extern declaration is already
// in view, so the table needs one in an included header to be linked from elsewhere.
const TypeTable kEffectsTypes = {kEntries, static_cast<int>(sizeof kEntries / sizeof kEntries[0])};

}  // namespace orvex
