// place.cpp - placing a transform on the modelview matrix: translate, rotate about z, y and
// x, scale (so a vertex is scaled first and translated last), optionally inside a push and
// pop of the matrix stack.
#include "render/render.h"

#include <GL/gl.h>

namespace {

// Pushes the matrix when asked to.
void PushIf(int push) {
  if (push != 0) glPushMatrix();
}

// The three rotations of a transform, about z, then y, then x (degrees).
void Rotate(const ztTransformD* t) {
  glRotatef(t->rotation.z, 0.0f, 0.0f, 1.0f);
  glRotatef(t->rotation.y, 0.0f, 1.0f, 0.0f);
  glRotatef(t->rotation.x, 1.0f, 0.0f, 0.0f);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Translation, rotations and scale of a transform; push first when push is non-zero.
ZT_API void ztPlace(ztTransformD* t, int push) {
  if (t == nullptr) return;
  PushIf(push);
  glTranslatef(t->translation.x, t->translation.y, t->translation.z);
  Rotate(t);
  glScalef(t->scale.x, t->scale.y, t->scale.z);
}

// The translation of a transform only.
ZT_API void ztPlaceI(ztTransformD* t, int push) {
  if (t == nullptr) return;
  PushIf(push);
  glTranslatef(t->translation.x, t->translation.y, t->translation.z);
}

// The rotations of a transform only.
ZT_API void ztPlaceR(ztTransformD* t, int push) {
  if (t == nullptr) return;
  PushIf(push);
  Rotate(t);
}

// Pops the matrix of a placement made with a push.
ZT_API void ztUnPlace(ztTransformD* t, int pop) {
  if (t != nullptr && pop != 0) glPopMatrix();
}

// The same as ztUnPlace.
ZT_API void ztUnPlaceI(ztTransformD* t, int pop) { ztUnPlace(t, pop); }

// The same as ztUnPlace.
ZT_API void ztUnPlaceR(ztTransformD* t, int pop) { ztUnPlace(t, pop); }
