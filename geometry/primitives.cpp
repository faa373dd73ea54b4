// primitives.cpp - generated shapes built as independent triangles: the parameter record of
// ztAddPrimitive and its defaults.
#include "geometry/geometry.h"

// ---- Exported functions -------------------------------------------------------------------

// Primitive defaults: a box of side 10 at the origin, with texture coordinates.
ZT_API void ztInitPrimitiveParams(ztPrimitiveParamsD* p) {
  if (p == nullptr) return;
  p->kind = ZT_PRIMITIVE_BOX;
  p->centre = ztVector3D{0.0f, 0.0f, 0.0f};
  p->size = ztVector3D{ZT_PRIMITIVE_SIZE_DEFAULT, ZT_PRIMITIVE_SIZE_DEFAULT, ZT_PRIMITIVE_SIZE_DEFAULT};
  p->reserved = 0;
  p->tessellation = 0;
  p->withTexCoords = 1;
  p->reserved2 = 0;
}
