// particle_attach.cpp - hangs a particle system under a model node as its content.
#include "core/core.h"

// Makes a particle system (a new one when null) the model's content, as model kind 1000.
ZT_API ztParticleSystemD* ztAddParticleToModel(ztModelNodeD* model, ztParticleSystemD* system) {
  if (model == nullptr) return nullptr;
  if (system == nullptr) {
    system = static_cast<ztParticleSystemD*>(ztNew(ZT_TYPE_PARTICLE_SYSTEM));
    if (system == nullptr) {
      ztReturnError(ZT_ERR_ALLOC);
      return nullptr;
    }
  }
  model->modelKind = ZT_MODEL_PARTICLES;
  model->content = system;
  model->render = orvex::DoNothingRender;
  return system;
}
