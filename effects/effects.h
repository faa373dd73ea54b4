// effects.h - internal interface of the effects: filling particle systems and animated
// grounds from their parameter records.
#pragma once

#include "core/core.h"

namespace orvex {

// Copies the 52 parameter words into the matching fields of a system (no array is touched).
void CopyParticleParams(ztParticleSystemD* system, const ztParticleParamsD* params);
// Fills ground parameters for a preset (1 grey quad, 2 blended grey quad, 3 star field);
// false, with the parameters left alone, for an unknown preset.
bool FillXGroundPreset(int preset, ztXGroundParamsD* params);

}  // namespace orvex
