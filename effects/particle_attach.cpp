// particle_attach.cpp - the particle system as model kind 1000: hanging a system under a model
// node as its content (a new one filled with the default parameters when none is given), and
// the kind's entry of the model-kind table: the particle renderer, the bounds of the living
// particles, the emitter basis turning with the model, and the blended count that follows the
// objects a system draws in place of particles.
#include "core/model_kinds.h"
#include "effects/effects.h"
#include "effects/particle_step.h"

#include <cmath>

namespace {

// A particle system: its attached objects when it draws them (1 for an empty slot), plus the
// material's flag; each attached object is counted by the walk.
int CountParticles(void* content, int materialFlag, void (*countObject)(ztObjectNodeD*)) {
  const ztParticleSystemD* system = static_cast<const ztParticleSystemD*>(content);
  if (system == nullptr) return 0;
  int sum = 0;
  if ((system->drawFlags & ZT_PARTICLE_DRAW_OBJECTS) != 0 && system->attachedCount > 0) {
    for (int i = 0; i < system->attachedCount; ++i) {
      ztObjectNodeD* instance = system->attachedObjects != nullptr ? system->attachedObjects[i] : nullptr;
      if (instance == nullptr) {
        sum = orvex::AddCount(sum, 1);
        continue;
      }
      countObject(instance);
      sum = orvex::AddCount(sum, instance->transparentCount);
    }
  }
  return orvex::AddCount(sum, materialFlag);
}

}  // namespace

namespace orvex {

// Minimum and maximum of the living particles, the largest maximum component and their mean
// position; without a living particle, the emitter's box of its extent around its position.
void ParticleBounds(const ztParticleSystemD* s, ztBoundsD* bounds) {
  if (s == nullptr || bounds == nullptr) return;
  const int active = UsableParticleCount(s);
  int alive = 0;
  double sumX = 0.0, sumY = 0.0, sumZ = 0.0;
  ztVector3D lo{}, hi{};
  for (int i = 0; i < active; ++i) {
    if (!(s->lives[i] > 0.0f)) continue;
    const ztVector3D& p = s->positions[i];
    if (alive++ == 0) lo = hi = p;
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    sumX += p.x;
    sumY += p.y;
    sumZ += p.z;
  }
  ztVector3D centre{static_cast<float>(sumX / (alive > 0 ? alive : 1)), static_cast<float>(sumY / (alive > 0 ? alive : 1)),
                    static_cast<float>(sumZ / (alive > 0 ? alive : 1))};
  if (alive == 0) {
    const ztVector3D& e = s->emitterPosition;
    const ztVector3D x{std::fabs(s->extent.x), std::fabs(s->extent.y), std::fabs(s->extent.z)};
    lo = {e.x - x.x, e.y - x.y, e.z - x.z};
    hi = {e.x + x.x, e.y + x.y, e.z + x.z};
    centre = e;
  }
  bounds->min = lo;
  bounds->max = hi;
  bounds->extent = std::fmax(hi.x, std::fmax(hi.y, hi.z));
  bounds->center = centre;
}

// The three axes of the emitter basis turn by Rz * Ry * Rx of the angles (degrees).
void ParticleRealRotate(ztParticleSystemD* s, const ztVector3D* angles) {
  if (s == nullptr || angles == nullptr) return;
  ztMatrix3D rotation;
  ztCreateRotationMatrix(&rotation, angles->x, angles->y, angles->z);
  for (ztVector3D& axis : s->emitterBasis) ztApplyMatrix3DToVector3D(&rotation, &axis);
}

// Kind 1000: drawn by the particle renderer, bounded by its living particles, its emitter
// turned with the model; move and scale leave it alone, and it has no vertex normals.
extern const ModelKindEntry kParticlesKind = {.kind = ZT_MODEL_PARTICLES,
                                              .contentType = ZT_TYPE_PARTICLE_SYSTEM,
                                              .ownsContent = true,
                                              .passPerItem = true,
                                              .render = ParticleRender,
                                              .bounds = BoundsOf<ztParticleSystemD, ParticleBounds>,
                                              .rotate = VectorOp<ztParticleSystemD, ParticleRealRotate>,
                                              .countBlended = CountParticles};

}  // namespace orvex

// Makes a particle system the model's content, as model kind 1000; a null system is replaced
// by a new one with the default parameters and arrays.
ZT_API ztParticleSystemD* ztAddParticleToModel(ztModelNodeD* model, ztParticleSystemD* system) {
  if (model == nullptr) return nullptr;
  if (system != nullptr) return static_cast<ztParticleSystemD*>(orvex::AttachModelContent(model, system, ZT_MODEL_PARTICLES));
  ztParticleSystemD* fresh = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
  if (fresh == nullptr) {
    ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  if (ztSetCustomParticle(fresh, nullptr) != ZT_OK) {
    ztDelete(ZT_TYPE_PARTICLE_SYSTEM, fresh);
    return nullptr;
  }
  return static_cast<ztParticleSystemD*>(orvex::AttachModelContent(model, fresh, ZT_MODEL_PARTICLES));
}
