// particle_step.h - advancing a particle system by one animation tick; the animation walk
// calls it for every animated model of kind 1000.
#pragma once

#include "core/core.h"

namespace orvex {

// Advances the system by dt seconds: emission, integration, colliders, attractors, the host
// callbacks and the positions of attached objects. Does nothing for null.
void StepParticleSystem(ztParticleSystemD* system, float dt);

// The particles a step or a draw may touch: the active count held within the capacity, and 0
// for null, a system without its particle arrays or a negative count.
int UsableParticleCount(const ztParticleSystemD* system);
// The attached-object slot of a particle: trunc(particle x slots / active), within the slots.
int AttachedSlot(int particle, int slots, int active);

}  // namespace orvex
