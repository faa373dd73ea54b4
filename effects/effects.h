// effects.h - internal interface of the effects: filling particle systems and animated
// grounds from their parameter records, and drawing animated grounds for the frame.
#pragma once

#include "core/core.h"

namespace orvex {

// Copies the 52 parameter words into the matching fields of a system (no array is touched).
void CopyParticleParams(ztParticleSystemD* system, const ztParticleParamsD* params);
// Frees every array a particle system owns (particles, keys, colliders, attractors, the
// attached-object slots) and clears the pointers; the counts are the caller's.
void ReleaseParticleArrays(ztParticleSystemD* system);

// ---- Particle keys and drawing --------------------------------------------------------------

// Interpolates a key list of count keys of components floats each along a particle's life:
// the age (lifetime - life) is spread over the keys, and out gets the blend of the two keys
// around it. One key, or a lifetime of 0 or less, gives key 0; the age is held within the
// life, so the key index and the blend fraction stay in range. False, with out untouched,
// for no keys.
bool InterpolateParticleKey(const float* keys, int count, int components, float lifetime, float life, float* out);
// The render callback of model kind 1000: the living particles in every style of the draw
// flags, once per pass of the model's material that belongs to the frame's pass.
void ParticleRender(ztModelNodeD* model, unsigned flags);
// Bounds of a system: the box of its living particles with their mean, or the emitter's box
// when none lives.
void ParticleBounds(const ztParticleSystemD* system, ztBoundsD* bounds);
// Turns the emitter basis with a model's rotation (degrees about x, y, z).
void ParticleRealRotate(ztParticleSystemD* system, const ztVector3D* anglesDegrees);

// Fills ground parameters for a preset (1 grey quad, 2 blended grey quad, 3 star field);
// false, with the parameters left alone, for an unknown preset.
bool FillXGroundPreset(int preset, ztXGroundParamsD* params);

// ---- Animated grounds on screen -----------------------------------------------------------

// What the 2D view of a ground changes and gives back: whether colour material, lighting
// and face culling were enabled when it was opened.
struct GroundView {
  bool colorMaterial;
  bool lighting;
  bool cullFace;
};

// Opens the pixel-exact 2D view of the current GL viewport (origin bottom left, depths -1000
// to 1000 visible) with lighting and culling off, colour material on, blending and alpha
// testing on with pass-through settings, and opaque white as the current colour.
void OpenGroundView(GroundView* view);
// Closes the 2D view: both matrices popped, the recorded states restored, blending and alpha
// testing off.
void CloseGroundView(const GroundView& view);

// Draws one ground for the current viewport: its screen quad, its callback, then its star
// field (each when its flag is set). Nothing for null, a disabled ground or no controller.
void DrawXGround(ztXGroundD* ground);
// Draws each animated ground of a viewport's ground list, in list order.
void DrawXGroundList(ztXGroundListD* grounds);
// Steps and draws a ground's star field: fixed stars and dots as points, streaks as lines,
// through the client-array entry points with the vertex and colour arrays on only meanwhile.
void DrawXGroundStars(ztXGroundD* ground, const ztZentraControlerD* controller);

}  // namespace orvex
