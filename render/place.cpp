// place.cpp - placing a transform on the modelview matrix: translate, rotate about z, y and
// x, scale (so a vertex is scaled first and translated last), optionally inside a push and
// pop of the matrix stack; and the room that stack leaves for a walk's nested placements.
#include "render/render.h"

#include <GL/gl.h>

namespace {

// Matrices a model's placement pushes below the deepest object level of a walk.
constexpr int kModelPlacementPushes = 1;

// The modelview stack's maximum depth, as read for one controller.
struct StackLimit {
  const ztZentraControlerD* controller;
  int maxDepth;
};
StackLimit g_stackLimit{};

// The maximum modelview stack depth of the current controller's context, read from GL the
// first time a controller asks (the driver's limit does not change); 0 without a controller.
int MaxModelViewDepth() {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return 0;
  if (g_stackLimit.controller != c) {
    GLint depth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    g_stackLimit = {c, depth};
  }
  return g_stackLimit.maxDepth;
}

// Pushes the matrix when asked to.
void PushIf(int push) {
  if (push != 0) glPushMatrix();
}

// One rotation about an axis; a zero angle changes no matrix and is not sent.
void RotateAbout(float degrees, float x, float y, float z) {
  if (degrees != 0.0f) glRotatef(degrees, x, y, z);
}

// The three rotations of a transform, about z, then y, then x (degrees).
void Rotate(const ztTransformD* t) {
  RotateAbout(t->rotation.z, 0.0f, 0.0f, 1.0f);
  RotateAbout(t->rotation.y, 0.0f, 1.0f, 0.0f);
  RotateAbout(t->rotation.x, 1.0f, 0.0f, 0.0f);
}

// The scale of a transform; a unit scale leaves the matrix as it is and is not sent.
void Scale(const ztTransformD* t) {
  if (t->scale.x != 1.0f || t->scale.y != 1.0f || t->scale.z != 1.0f) glScalef(t->scale.x, t->scale.y, t->scale.z);
}

}  // namespace

namespace orvex {

// The stack's room below the matrices in use, less the model placement's push.
int ModelViewLevelsLeft() {
  const int maxDepth = MaxModelViewDepth();
  if (maxDepth <= 0) return 0;
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  return maxDepth - depth - kModelPlacementPushes;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Translation, rotations and scale of a transform; push first when push is non-zero.
ZT_API void ztPlace(ztTransformD* t, int push) {
  if (t == nullptr) return;
  PushIf(push);
  glTranslatef(t->translation.x, t->translation.y, t->translation.z);
  Rotate(t);
  Scale(t);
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
