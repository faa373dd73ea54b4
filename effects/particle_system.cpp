// particle_system.cpp - filling a particle system from its parameters: the copy of the
// parameter record, the arrays sized once for the particles, keys, colliders, attractors and
// attached-object slots, and the built-in preset. Relies on the effects' parameter copy and on
// the allocator's array helpers; a failed allocation leaves an inert system, never counts that
// promise arrays the record does not hold.
#include "effects/effects.h"

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr float kKeyOne = 1.0f;  // first value of every allocated size or colour key

// Preset 200: quads that rise from a small sphere, brighten and fade over a 2 s life.
constexpr unsigned kPresetDrawFlags = ZT_PARTICLE_DRAW_QUADS;
constexpr float kPresetLineWidth = 2.0f;
constexpr float kPresetPointSize = 50.0f;
constexpr float kPresetMaxPointSize = 170.0f;
constexpr float kPresetGravityZ = -1.0f;
constexpr int kPresetCount = 150;
constexpr int kPresetSizeKeys = 2;
constexpr int kPresetColorKeys = 4;
constexpr int kPresetSecondColorKeys = 2;
constexpr float kPresetExtent = 1.0f;
constexpr float kPresetSpread = 40.0f;
constexpr float kPresetPeriod = 2.1f;
constexpr float kPresetLifetime = 2.0f;
constexpr float kPresetKeySize = 4.0f;  // x, y (and z, so that the keys stay uniform)
constexpr ztC4FD kPresetColors[kPresetColorKeys] = {
    {0.0f, 0.0f, 0.0f, 1.0f}, {0.6f, 0.54f, 0.44f, 1.0f}, {0.6f, 0.54f, 0.44f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
constexpr ztC4FD kPresetTailColors[kPresetSecondColorKeys] = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.44f, 0.44f, 0.44f, 1.0f}};

// ---- Arrays -------------------------------------------------------------------------------

// Releases every array of the system and sets every count that describes one to 0.
void MakeInert(ztParticleSystemD* s) {
  orvex::ReleaseParticleArrays(s);
  s->activeCount = 0;
  s->capacity = 0;
  s->sizeKeyCount = 0;
  s->colorKeyCount = 0;
  s->secondColorKeyCount = 0;
  s->rotationKeyCount = 0;
  s->colliderCount = 0;
  s->attractorCount = 0;
  s->attachedCount = 0;
}

// A new array of count records of an element type with the type's defaults; null for count
// 0 (nothing to hold) and when the array cannot be had (*failed set).
template <class T>
T* NewElements(int type, int count, bool* failed) {
  if (count == 0) return nullptr;
  if (!orvex::ArrayFits(count, sizeof(T))) {
    *failed = true;
    return nullptr;
  }
  ztMemParamsD p;
  ztInitMemParams(&p);
  p.count = count;
  T* block = static_cast<T*>(ztNewXt(type, &p));
  if (block == nullptr) *failed = true;
  return block;
}

// A zero-filled array of count entries; null for count 0 and on failure (*failed set).
template <class T>
T* NewZeroed(int count, bool* failed) {
  if (count == 0) return nullptr;
  T* block = orvex::NewZeroedArray<T>(count);
  if (block == nullptr) *failed = true;
  return block;
}

// Every key of an array starts with all components 1.
template <class T>
void FillKeys(T* keys, int count) {
  if (keys == nullptr) return;
  float* f = reinterpret_cast<float*>(keys);
  for (size_t i = 0; i < static_cast<size_t>(count) * (sizeof(T) / sizeof(float)); ++i) f[i] = kKeyOne;
}

// True when no count of the parameters is negative.
bool CountsValid(const ztParticleParamsD* p) {
  return p->activeCount >= 0 && p->capacity >= 0 && p->sizeKeyCount >= 0 && p->colorKeyCount >= 0 &&
         p->secondColorKeyCount >= 0 && p->rotationKeyCount >= 0 && p->colliderCount >= 0 &&
         p->attractorCount >= 0 && p->attachedCount >= 0;
}

// Sizes every array from the counts the system now holds; false when one cannot be had.
bool AllocateArrays(ztParticleSystemD* s) {
  bool failed = false;
  s->positions = NewZeroed<ztVector3D>(s->capacity, &failed);
  s->previousPositions = NewZeroed<ztVector3D>(s->capacity, &failed);
  s->forces = NewZeroed<ztVector3D>(s->capacity, &failed);
  s->velocities = NewZeroed<ztVector3D>(s->capacity, &failed);
  s->lives = NewZeroed<float>(s->capacity, &failed);
  s->sizeKeys = NewZeroed<ztVector3D>(s->sizeKeyCount, &failed);
  s->colorKeys = NewZeroed<ztC4FD>(s->colorKeyCount, &failed);
  s->secondColorKeys = NewZeroed<ztC4FD>(s->secondColorKeyCount, &failed);
  s->rotationKeys = NewZeroed<ztVector3D>(s->rotationKeyCount, &failed);
  s->colliders = NewElements<ztParticleColliderD>(ZT_TYPE_WORDS6_B, s->colliderCount, &failed);
  s->attractors = NewElements<ztParticleAttractorD>(ZT_TYPE_PARTICLE, s->attractorCount, &failed);
  s->attachedObjects = NewZeroed<ztObjectNodeD*>(s->attachedCount, &failed);
  s->attachedPositions = NewZeroed<ztVector3D*>(s->attachedCount, &failed);
  s->attachedDrawAlways = NewZeroed<uint8_t>(s->attachedCount, &failed);
  s->attachedPlaced = NewZeroed<uint8_t>(s->attachedCount, &failed);
  if (failed) return false;
  FillKeys(s->sizeKeys, s->sizeKeyCount);
  FillKeys(s->colorKeys, s->colorKeyCount);
  FillKeys(s->secondColorKeys, s->secondColorKeyCount);
  return true;
}

// Clocks, carried emission and the emitter's path start afresh.
void ResetRunningState(ztParticleSystemD* s) {
  s->lastStepTime = 0.0f;
  s->burstClock = 0.0f;
  s->emissionAccumulator = 0.0f;
  s->timedClock = 0.0f;
  s->totalTime = 0.0f;
  s->previousEmitterPosition = s->emitterPosition;
  s->stepEmitterPosition = s->emitterPosition;
  s->emitterPositionCopy = s->emitterPosition;
  s->meshFace = 0;
}

// The parameters of preset 200 over the defaults.
void FillPresetParams(ztParticleParamsD* p) {
  ztInitParticleParams(p);
  p->drawFlags = kPresetDrawFlags;
  p->lineWidth = kPresetLineWidth;
  p->pointSize = kPresetPointSize;
  p->maxPointSize = kPresetMaxPointSize;
  p->gravity = {0.0f, 0.0f, kPresetGravityZ};
  p->activeCount = kPresetCount;
  p->capacity = kPresetCount;
  p->sizeKeyCount = kPresetSizeKeys;
  p->colorKeyCount = kPresetColorKeys;
  p->secondColorKeyCount = kPresetSecondColorKeys;  // the preset writes two tail keys
  p->extent = {kPresetExtent, kPresetExtent, kPresetExtent};
  p->spreadLength = kPresetSpread;
  p->speed = 0.0f;
  p->period = kPresetPeriod;
  p->lifetime = kPresetLifetime;
}

}  // namespace

namespace orvex {

// Frees what a system owns, each pointer cleared; the counts are left to the caller.
void ReleaseParticleArrays(ztParticleSystemD* s) {
  FreeAndClear(s->positions);
  FreeAndClear(s->previousPositions);
  FreeAndClear(s->forces);
  FreeAndClear(s->velocities);
  FreeAndClear(s->lives);
  FreeAndClear(s->sizeKeys);
  FreeAndClear(s->colorKeys);
  FreeAndClear(s->secondColorKeys);
  FreeAndClear(s->rotationKeys);
  if (s->colliders != nullptr) ztDelete(ZT_TYPE_WORDS6_B, s->colliders);
  s->colliders = nullptr;
  if (s->attractors != nullptr) ztDelete(ZT_TYPE_PARTICLE, s->attractors);
  s->attractors = nullptr;
  FreeAndClear(s->attachedObjects);
  FreeAndClear(s->attachedPositions);
  FreeAndClear(s->attachedDrawAlways);
  FreeAndClear(s->attachedPlaced);
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Copies the parameters and sizes every array once; on failure the system is inert.
ZT_API int ztSetCustomParticle(ztParticleSystemD* system, const ztParticleParamsD* params) {
  if (system == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztParticleParamsD defaults;
  if (params == nullptr) {
    ztInitParticleParams(&defaults);
    params = &defaults;
  }
  if (!CountsValid(params)) return ztReturnError(ZT_ERR_INVALID_ARG);
  orvex::ReleaseParticleArrays(system);
  orvex::CopyParticleParams(system, params);
  ResetRunningState(system);
  if (!AllocateArrays(system)) {
    MakeInert(system);
    return ztReturnError(ZT_ERR_ALLOC);
  }
  return ZT_OK;
}

// Preset 200 fills the system and replaces its keys; other presets change nothing.
ZT_API int ztSetPresetParticle(ztParticleSystemD* system, int preset) {
  if (preset != ZT_PARTICLE_PRESET_SMOKE) return ZT_OK;
  ztParticleParamsD p;
  FillPresetParams(&p);
  const int result = ztSetCustomParticle(system, &p);
  if (result != ZT_OK) return result;
  for (int k = 0; k < kPresetSizeKeys; ++k) system->sizeKeys[k] = {kPresetKeySize, kPresetKeySize, kPresetKeySize};
  for (int k = 0; k < kPresetColorKeys; ++k) system->colorKeys[k] = kPresetColors[k];
  for (int k = 0; k < kPresetSecondColorKeys; ++k) system->secondColorKeys[k] = kPresetTailColors[k];
  return ZT_OK;
}
