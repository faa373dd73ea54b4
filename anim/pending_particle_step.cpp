// pending_particle_step.cpp - stands in for the particle step until the particle systems
// land: the animation walk links against it and steps nothing.
#include "effects/particle_step.h"

namespace orvex {

// Steps nothing.
void StepParticleSystem(ztParticleSystemD*, float) {}

}  // namespace orvex
