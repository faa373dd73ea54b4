// particle_attach.cpp - the particle system as model kind 1000: hanging a system under a model
// node as its content, and the kind's entry of the model-kind table. Particles are not drawn
// yet; the blended count already follows the objects a system draws in place of particles.
#include "core/model_kinds.h"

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

// Kind 1000: attached, released and counted; drawing and the hierarchy operations are not built.
extern const ModelKindEntry kParticlesKind = {.kind = ZT_MODEL_PARTICLES,
                                              .contentType = ZT_TYPE_PARTICLE_SYSTEM,
                                              .ownsContent = true,
                                              .passPerItem = true,
                                              .render = DoNothingRender,
                                              .countBlended = CountParticles};

}  // namespace orvex

// Makes a particle system (a new one when null) the model's content, as model kind 1000.
ZT_API ztParticleSystemD* ztAddParticleToModel(ztModelNodeD* model, ztParticleSystemD* system) {
  return static_cast<ztParticleSystemD*>(orvex::AttachModelContent(model, system, ZT_MODEL_PARTICLES));
}
