// effects_params.cpp - the parameter records of particle systems and animated grounds: their
// defaults, the ground presets, and the copy of particle parameters into a system.
#include "effects/effects.h"

namespace {

// ---- Particle parameter defaults ----------------------------------------------------------

constexpr unsigned kParticleDrawDefault = ZT_PARTICLE_DRAW_SMOOTH_POINTS;
constexpr float kParticlePointSize = 1.0f;
constexpr float kParticleMaxPointSize = 1.0f;
// Becomes the first of the three attenuation terms; the other two keep the 0 that clearing the
// record gives them.
constexpr float kParticleConstantAttenuation = 1.0f;
constexpr float kParticleDamping = 1.0f;
// Serves as both the active count and the capacity, so a default parameter record has 1000 active
// out of 1000.
constexpr int kParticleCount = 1000;
constexpr int kParticleSizeKeys = 2;
constexpr int kParticleColorKeys = 2;
constexpr unsigned kParticleBehaviour = ZT_PARTICLE_CONTINUOUS | ZT_PARTICLE_SPREAD_ALONG_PATH;
constexpr float kParticleExtent = 100.0f;
constexpr float kParticleSpeed = 100.0f;
constexpr float kParticleReserved0 = 1.0f;
constexpr float kParticlePeriod = 8.1f;
constexpr float kParticleLifetime = 8.0f;

// ---- Ground presets -----------------------------------------------------------------------

constexpr float kPresetGrey = 0.2f;                   // corner colour of presets 1 and 2
constexpr unsigned kGlSrcAlpha = 770;                 // GL_SRC_ALPHA
constexpr unsigned kGlOneMinusSrcAlpha = 771;         // GL_ONE_MINUS_SRC_ALPHA
constexpr unsigned kPresetGreyFlags = ZT_XGROUND_QUAD | ZT_XGROUND_COLORS;
// CopyParams takes the blend block only when the blend bit is set, so without it preset 2's two
// factors would not reach the ground.
constexpr unsigned kPresetBlendedFlags = kPresetGreyFlags | ZT_XGROUND_BLEND;
constexpr int kPresetStars = 1000;
constexpr int kPresetDots = 500;
// A streak has a head and a tail, so 20 streaks need 40 positions and 40 colours, but 20
// velocities and 20 alive marks.
constexpr int kPresetStreaks = 20;
constexpr float kPresetDotBrightness = 3.1f;
constexpr float kPresetDotSpeed = 4.0f;
constexpr float kPresetStreakBrightness = 2.6f;
constexpr float kPresetStreakSpeed = 11.0f;
constexpr float kPresetStreakTail = 34.0f;
constexpr float kPresetStreakStartRadius = 48.0f;
constexpr float kPresetStarSize = 1.0f;
constexpr float kPresetDotSize = 1.0f;
constexpr float kPresetStreakWidth = 2.0f;

// The four corners of a quad in one grey.
void SetGreyCorners(ztXGroundParamsD* p) {
  for (ztC4FD& c : p->colors) {
    c.r = c.g = c.b = kPresetGrey;
    // Alpha 1 keeps the quad opaque even with preset 2's factors: source times 1 plus destination
    // times 0 leaves the 0.2 grey.
    c.a = 1.0f;
  }
}

}  // namespace

namespace orvex {

// Copies every parameter word into the system's field of the same name.
void CopyParticleParams(ztParticleSystemD* s, const ztParticleParamsD* p) {
  // Assigned field by field because the two layouts differ: state to capacity only sit 8 bytes
  // further on in the system, but after that array pointers and the emitter basis stand between
  // the fields. A new parameter needs its own line here.
  s->state = p->state;
  s->drawFlags = p->drawFlags;
  s->lineWidth = p->lineWidth;
  s->pointSize = p->pointSize;
  s->maxPointSize = p->maxPointSize;
  for (int i = 0; i < 3; ++i) s->attenuation[i] = p->attenuation[i];
  s->gravity = p->gravity;
  s->damping = p->damping;
  s->jitterTime = p->jitterTime;
  s->jitter = p->jitter;
  s->activeCount = p->activeCount;
  s->capacity = p->capacity;
  // The counts arrive without their arrays. The caller must provide arrays to match or set the
  // counts back to 0, as ParticleSystemDefaults does.
  s->sizeKeyCount = p->sizeKeyCount;
  s->colorKeyCount = p->colorKeyCount;
  s->secondColorKeyCount = p->secondColorKeyCount;
  s->rotationKeyCount = p->rotationKeyCount;
  s->keyFlags = p->keyFlags;
  s->emitterShape = p->emitterShape;
  s->behaviourFlags = p->behaviourFlags;
  s->emitterPosition = p->emitterPosition;
  s->direction = p->direction;
  s->extent = p->extent;
  s->spreadLength = p->spreadLength;
  s->speed = p->speed;
  s->reserved0 = p->reserved0;
  s->speedJitter = p->speedJitter;
  s->reserved1 = p->reserved1;
  s->period = p->period;
  s->emissionOffset = p->emissionOffset;
  s->randomForce = p->randomForce;
  s->lifetime = p->lifetime;
  s->lifetimeVariation = p->lifetimeVariation;
  s->meshSource = p->meshSource;
  s->reserved2 = p->reserved2;
  // Only the pointer is copied: the system then refers to the same model as the parameters, and
  // ParticleSystemRelease does not free it.
  s->meshModel = p->meshModel;
  s->colliderCount = p->colliderCount;
  s->attractorCount = p->attractorCount;
  s->attachedCount = p->attachedCount;
}

// Starts from the defaults and applies the preset's flags and values.
bool FillXGroundPreset(int preset, ztXGroundParamsD* p) {
  // Tested before anything is written, so a refused preset leaves the record as it was. It also
  // means that the default case below can only be preset 3.
  if (p == nullptr || preset < 1 || preset > 3) return false;
  // Has to come before the preset's own values because it clears the whole record, which
  // ztCreatePresetXGround passes in uninitialised.
  ztInitXGroundParams(p);
  switch (preset) {
    case 1:
      p->flags = kPresetGreyFlags;
      SetGreyCorners(p);
      break;
    case 2:
      p->flags = kPresetBlendedFlags;
      SetGreyCorners(p);
      p->blend.sourceFactor = kGlSrcAlpha;
      p->blend.destinationFactor = kGlOneMinusSrcAlpha;
      break;
    default:
      p->flags = ZT_XGROUND_STARS;
      p->fixedStarCount = kPresetStars;
      p->dotCount = kPresetDots;
      p->streakCount = kPresetStreaks;
      p->dotBrightness = kPresetDotBrightness;
      p->dotSpeed = kPresetDotSpeed;
      p->streakBrightness = kPresetStreakBrightness;
      p->streakSpeed = kPresetStreakSpeed;
      p->streakTail = kPresetStreakTail;
      p->streakStartRadius = kPresetStreakStartRadius;
      p->fixedStarSize = kPresetStarSize;
      p->dotSize = kPresetDotSize;
      p->streakWidth = kPresetStreakWidth;
      break;
  }
  return true;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Writes the particle parameter defaults.
ZT_API void ztInitParticleParams(ztParticleParamsD* p) {
  if (p == nullptr) return;
  // What is not set below stays 0, including gravity, jitter, the second colour and rotation key
  // counts, and the collider, attractor and attached counts.
  std::memset(p, 0, sizeof *p);
  p->drawFlags = kParticleDrawDefault;
  p->pointSize = kParticlePointSize;
  p->maxPointSize = kParticleMaxPointSize;
  p->attenuation[0] = kParticleConstantAttenuation;
  p->damping = kParticleDamping;
  p->activeCount = kParticleCount;
  p->capacity = kParticleCount;
  p->sizeKeyCount = kParticleSizeKeys;
  p->colorKeyCount = kParticleColorKeys;
  p->emitterShape = ZT_PARTICLE_SHAPE_SPHERE;
  p->behaviourFlags = kParticleBehaviour;
  p->extent.x = p->extent.y = p->extent.z = kParticleExtent;
  p->speed = kParticleSpeed;
  p->reserved0 = kParticleReserved0;
  p->period = kParticlePeriod;
  p->lifetime = kParticleLifetime;
}

// Writes the ground parameter defaults: zero, enabled, a fresh blend block.
ZT_API void ztInitXGroundParams(ztXGroundParamsD* p) {
  if (p == nullptr) return;
  std::memset(p, 0, sizeof *p);
  p->enabled = 1;
  // Comes after the clearing, which would wipe what it writes. Preset 2 later changes just the two
  // factors of this block.
  orvex::InitRecord(ZT_TYPE_BLEND, &p->blend);
}
