/* Orvex public section: vectors, matrices and transforms (included by Orvex.h). */
#ifndef ORVEX_SECTION_MATH_H
#define ORVEX_SECTION_MATH_H

ZT_EXTERN_C_BEGIN

/* A point or a direction. */
struct ztVector3D {
  float x; /* x component */
  float y; /* y component */
  float z; /* z component */
};

/* A homogeneous vector; also a unit direction with its length in w. */
struct ztVector4D {
  float x; /* x component */
  float y; /* y component */
  float z; /* z component */
  float w; /* w component */
};

/* 3x3 matrix, column-major: element (row r, column c) at index 3c + r. */
struct ztMatrix3D {
  float m[9]; /* elements, column-major */
};

/* 4x4 matrix, column-major as OpenGL loads it; translation at 12, 13, 14. */
struct ztMatrix4D {
  float m[16]; /* elements, column-major */
};

/* A placement: T * Rz * Ry * Rx * S. */
struct ztTransformD {
  ztVector3D translation; /* translation */
  ztVector3D rotation;    /* rotation about x, y, z in degrees */
  ztVector3D scale;       /* scale (initially 1, 1, 1) */
};

/* Writes the rotation Rz(az) * Ry(ay) * Rx(ax) (angles in degrees) into all 9 elements. */
ZT_API void ztCreateRotationMatrix(ztMatrix3D* out, float ax, float ay, float az);
/* Writes the same rotation into the upper-left 3x3 of a 4x4 with zero translation. */
ZT_API void ztCreateRotationMatrix4D(ztMatrix4D* out, float ax, float ay, float az);
/* Replaces the matrix by its inverse; a singular matrix is left unchanged. */
ZT_API void ztInvertMatrix4D(ztMatrix4D* m);
/* v := m * v. */
ZT_API void ztApplyMatrix3DToVector3D(const ztMatrix3D* m, ztVector3D* v);
/* Applies m to v as a unit direction with its length in w, then scales the result by w. */
ZT_API void ztApplyMatrix4DToVector3D(const ztMatrix4D* m, ztVector3D* v);
/* v := s * v. */
ZT_API void ztScalarVector(ztVector3D* v, float s);
/* v := v / length(v); a zero-length vector is left unchanged. */
ZT_API void ztNormalizeVector(ztVector3D* v);
/* Returns the length sqrt(x*x + y*y + z*z) of v. */
ZT_API double ztVectorLength(const ztVector3D* v);
/* Returns the unsigned angle between a and b in degrees, 0 to 180. */
ZT_API double ztVectorAngulus(const ztVector3D* a, const ztVector3D* b);
/* Signed angle of v about the X axis in degrees, from +Y towards +Z; 0 if v lies on the axis. */
ZT_API double ztGetIAngulus(const ztVector3D* v);
/* Signed angle of v about the Y axis in degrees, from +Z towards +X; 0 if v lies on the axis. */
ZT_API double ztGetJAngulus(const ztVector3D* v);
/* Signed angle of v about the Z axis in degrees, from +X towards +Y; 0 if v lies on the axis. */
ZT_API double ztGetKAngulus(const ztVector3D* v);

ZT_EXTERN_C_END

#endif
