// bounding_box.cpp - the bounding-box renderer the geometry renderers fall back on: a node's
// bounds drawn as a solid box with corner normals, in the colours and blend block of its
// material's first pass, and textured with the pass's first texture when the pass asks for it.
#include "render/render.h"

#include <GL/gl.h>

namespace {

constexpr float kCornerNormal = 0.57735026f;  // 1/sqrt(3): each component of a corner normal

// Corner bits: which of the bounds' minimum (clear) or maximum (set) each coordinate takes.
constexpr unsigned kMaxX = 1u;
constexpr unsigned kMaxY = 2u;
constexpr unsigned kMaxZ = 4u;

// One corner of a box face: its texture coordinate and which corner of the bounds it is.
// The corner normal points out of that corner of the box.
struct BoxCorner {
  float s, t;
  unsigned corner;
};

// The 24 corners of the six faces, four per face, in drawing order.
constexpr BoxCorner kCorners[24] = {
    // z = z1
    {0, 1, kMaxY | kMaxZ}, {0, 0, kMaxZ}, {1, 0, kMaxX | kMaxZ}, {1, 1, kMaxX | kMaxY | kMaxZ},
    // z = z0
    {1, 1, kMaxX | kMaxY}, {1, 0, kMaxX}, {0, 0, 0}, {0, 1, kMaxY},
    // x = x0
    {1, 0, kMaxY}, {0, 0, 0}, {0, 1, kMaxZ}, {1, 1, kMaxY | kMaxZ},
    // x = x1
    {1, 1, kMaxX | kMaxY | kMaxZ}, {0, 1, kMaxX | kMaxZ}, {0, 0, kMaxX}, {1, 0, kMaxX | kMaxY},
    // y = y1
    {1, 1, kMaxX | kMaxY | kMaxZ}, {1, 0, kMaxX | kMaxY}, {0, 0, kMaxY}, {0, 1, kMaxY | kMaxZ},
    // y = y0
    {0, 1, kMaxZ}, {0, 0, 0}, {1, 0, kMaxX}, {1, 1, kMaxX | kMaxZ},
};

// The component of a corner normal: plus towards the maximum, minus towards the minimum.
float NormalSign(unsigned corner, unsigned axisBit) { return (corner & axisBit) != 0 ? kCornerNormal : -kCornerNormal; }

// Draws the box of the bounds as quads, with texture coordinates when textured.
void DrawBox(const ztBoundsD& b, bool textured) {
  glBegin(GL_QUADS);
    for (const BoxCorner& k : kCorners) {
      glNormal3f(NormalSign(k.corner, kMaxX), NormalSign(k.corner, kMaxY), NormalSign(k.corner, kMaxZ));
      if (textured) glTexCoord2f(k.s, k.t);
      glVertex3f((k.corner & kMaxX) != 0 ? b.max.x : b.min.x, (k.corner & kMaxY) != 0 ? b.max.y : b.min.y,
                 (k.corner & kMaxZ) != 0 ? b.max.z : b.min.z);
    }
  glEnd();
}

}  // namespace

namespace orvex {

// Draws a node's bounds as a solid box in its material's first pass (or the current one's).
void RenderBoundingBox(const ztNodeBodyD* body) {
  const ztZentraControlerD* c = CurrentController();
  if (body == nullptr || c == nullptr) return;
  ztMaterialD* m = body->material != nullptr ? body->material : c->currentMaterial;
  ztOsrD* p = m != nullptr && m->passes.count > 0 ? m->passes.first : nullptr;
  if (p == nullptr) return;  // a material without passes draws nothing
  ztBindBlend(&p->blend);
  ztBindOsrDassec(p);
  if ((p->frontFlags & ZT_PASS_TEXTURED_BOX) != 0) {
    ztTextureD* texture = p->textures.count > 0 ? p->textures.textures[0] : nullptr;
    if (texture != nullptr) ztBindTexture(texture);
    DrawBox(body->bounds, true);
    if (texture != nullptr) ztUnBindTexture(texture);
  } else {
    DrawBox(body->bounds, false);
  }
  ztUnBindBlend(&p->blend);
}

}  // namespace orvex
