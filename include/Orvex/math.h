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

ZT_EXTERN_C_END

#endif
