// particle_step.h - advancing a particle system by one animation tick; the animation walk
// calls it for every animated model of kind 1000.
#pragma once

#include "core/core.h"

namespace orvex {

// Advances the system by dt seconds: emission, integration, colliders, attractors, the host
// callbacks and the positions of attached objects. Does nothing for null.
void StepParticleSystem(ztParticleSystemD* system, float dt);

}  // namespace orvex
