// positions.cpp - operations on a model's shared position array: the bounding record of a
// model node and the real move, scale and rotate that change the positions themselves. The
// indexed mesh and the triangle strip share their vertexCount and vertices fields and so these
// leaves; independent triangles use the same array operations. None of them touches normals,
// buffer objects or the model's buffers-stale flag.
#include "geometry/geometry.h"

#include <algorithm>

namespace orvex {

// ---- Array operations ---------------------------------------------------------------------

// Minimum, maximum, the largest maximum component and the mean position.
void PositionsBounds(const ztVector3D* positions, int count, ztBoundsD* bounds) {
  if (positions == nullptr || bounds == nullptr || count < 1) return;
  ztVector3D lo = positions[0];
  ztVector3D hi = positions[0];
  double sumX = 0.0, sumY = 0.0, sumZ = 0.0;
  for (int i = 0; i < count; ++i) {
    const ztVector3D& p = positions[i];
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
    hi.z = std::max(hi.z, p.z);
    sumX += p.x;
    sumY += p.y;
    sumZ += p.z;
  }
  bounds->min = lo;
  bounds->max = hi;
  bounds->extent = std::max(hi.x, std::max(hi.y, hi.z));
  bounds->center = ztVector3D{static_cast<float>(sumX / count), static_cast<float>(sumY / count),
                              static_cast<float>(sumZ / count)};
}

// Adds the offset to every position.
void MovePositions(ztVector3D* positions, int count, const ztVector3D* offset) {
  if (positions == nullptr || offset == nullptr) return;
  for (int i = 0; i < count; ++i) {
    positions[i].x += offset->x;
    positions[i].y += offset->y;
    positions[i].z += offset->z;
  }
}

// Multiplies every position componentwise by the factors.
void ScalePositions(ztVector3D* positions, int count, const ztVector3D* factors) {
  if (positions == nullptr || factors == nullptr) return;
  for (int i = 0; i < count; ++i) {
    positions[i].x *= factors->x;
    positions[i].y *= factors->y;
    positions[i].z *= factors->z;
  }
}

// Turns every position by Rz * Ry * Rx of the angles in degrees.
void RotatePositions(ztVector3D* positions, int count, const ztVector3D* angles) {
  if (positions == nullptr || angles == nullptr || count < 1) return;
  ztMatrix3D rotation;
  ztCreateRotationMatrix(&rotation, angles->x, angles->y, angles->z);
  for (int i = 0; i < count; ++i) ztApplyMatrix3DToVector3D(&rotation, &positions[i]);
}

// ---- Triangle strips (kind 300 shares the mesh's leaves) ----------------------------------

// A strip's bounds from its positions.
void TriangleStripBounds(const ztTriangleStripD* strip, ztBoundsD* bounds) {
  if (strip == nullptr) return;
  PositionsBounds(strip->vertices, strip->vertexCount, bounds);
}

// Moves a strip's positions.
void TriangleStripRealMove(ztTriangleStripD* strip, const ztVector3D* offset) {
  if (strip == nullptr) return;
  MovePositions(strip->vertices, strip->vertexCount, offset);
}

// Scales a strip's positions.
void TriangleStripRealScale(ztTriangleStripD* strip, const ztVector3D* factors) {
  if (strip == nullptr) return;
  ScalePositions(strip->vertices, strip->vertexCount, factors);
}

}  // namespace orvex
