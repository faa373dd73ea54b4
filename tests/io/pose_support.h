// pose_support.h - reading back where a load placed its models: the matrix of a node's
// transform (T * Rz * Ry * Rx * S, as drawing issues it), the chain of object transforms from a
// model up to the load's parent, and a model's vertices placed by that chain.
#pragma once

#include <Orvex.h>

#include <array>
#include <vector>

namespace orvex::test {

// A 4x4 matrix, column-major as OpenGL keeps it.
using Matrix = std::array<double, 16>;

// The identity.
inline Matrix IdentityMatrix() {
  Matrix m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// a * b (b applied first).
inline Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double v = 0.0;
      for (int k = 0; k < 4; ++k) v += a[4 * k + r] * b[4 * c + k];
      out[4 * c + r] = v;
    }
  }
  return out;
}

// The matrix of a transform (identity for null), its rotation from ztCreateRotationMatrix.
inline Matrix TransformMatrix(const ztTransformD* t) {
  Matrix m = IdentityMatrix();
  if (t == nullptr) return m;
  ztMatrix3D r;
  ztCreateRotationMatrix(&r, t->rotation.x, t->rotation.y, t->rotation.z);
  const float scale[3] = {t->scale.x, t->scale.y, t->scale.z};
  for (int c = 0; c < 3; ++c) {
    for (int row = 0; row < 3; ++row) m[4 * c + row] = static_cast<double>(r.m[3 * c + row]) * scale[c];
  }
  m[12] = t->translation.x;
  m[13] = t->translation.y;
  m[14] = t->translation.z;
  return m;
}

// The placement of an object node relative to top (exclusive): its transform after those of
// its parents up to top.
inline Matrix ObjectMatrix(const ztObjectNodeD* o, const ztObjectNodeD* top) {
  Matrix m = IdentityMatrix();
  for (const ztObjectNodeD* at = o; at != nullptr && at != top; at = at->parentObject) {
    m = Multiply(TransformMatrix(at->body.transform), m);
  }
  return m;
}

// m applied to a point.
inline std::array<double, 3> Apply(const Matrix& m, const ztVector3D& v) {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}

// A model's vertices placed by its own transform and its objects' up to top.
inline std::vector<std::array<double, 3>> PlacedVertices(const ztModelNodeD* model, const ztObjectNodeD* top) {
  const Matrix m = Multiply(ObjectMatrix(model->parentObject, top), TransformMatrix(model->body.transform));
  std::vector<std::array<double, 3>> out;
  if (model->modelKind != ZT_MODEL_TRIANGLES_INDEP || model->content == nullptr) return out;
  const ztTrianglesIndepD* mesh = static_cast<const ztTrianglesIndepD*>(model->content);
  for (int i = 0; i < mesh->vertexCount; ++i) out.push_back(Apply(m, mesh->vertices[i]));
  return out;
}

}  // namespace orvex::test
