// math.h - internal interface of the vector and matrix module: the operations the cameras,
// navigation, particles, model kinds and diagnostic drawings build on, and the conversion
// factors every angle at the interface goes through.
#pragma once

#include "Orvex.h"

#include <bit>
#include <cstdint>

namespace orvex {

// Degrees to radians, as a single-precision value.
inline constexpr float kDegreesToRadians = 0.017453292f;
// Radians to degrees: the single-precision 57.29578 widened to double.
inline constexpr double kRadiansToDegrees = static_cast<double>(57.29578f);
// Normalised dot products beyond this (in either sign) count as parallel vectors.
inline constexpr float kParallelDot = 0.999999f;

static_assert(std::bit_cast<std::uint32_t>(kDegreesToRadians) == 0x3C8EFA35u);
static_assert(kRadiansToDegrees == 57.295780181884766);
static_assert(std::bit_cast<std::uint32_t>(-kParallelDot) == 0xBF7FFFEFu);

}  // namespace orvex

// Sets out to the 3x3 identity.
void ztIdentityMatrix3D(ztMatrix3D* out);
// Sets out to the 4x4 identity.
void ztIdentityMatrix4D(ztMatrix4D* out);
// m := r * m (r is applied after m).
void ztPreMultMatrix3D(const ztMatrix3D* r, ztMatrix3D* m);
// m := r * m (r is applied after m).
void ztPreMultMatrix4D(const ztMatrix4D* r, ztMatrix4D* m);
// v := m * v for a homogeneous vector.
void ztApplyMatrix4DToVector4D(const ztMatrix4D* m, ztVector4D* v);
// v := m * v (ztApplyMatrix3DToVector3D with the arguments in the other order).
void ztVectorApplyMatrix3D(ztVector3D* v, const ztMatrix3D* m);
// b := a x b.
void ztCrossVector(const ztVector3D* a, ztVector3D* b);
// b := a + b; returns b.
ztVector3D* ztAddVector(const ztVector3D* a, ztVector3D* b);
