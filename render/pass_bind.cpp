// pass_bind.cpp - binding and unbinding a rendering pass: its blend block (blend function,
// blend equation and the saved depth-write mask), its multitexture block (one texture per
// unit) and its colours, alone or as a material's first or n-th pass. The depth mask, the
// blend equation and the active texture unit go through the controller's entry points.
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// The n-th pass of a material (0 = first), or null when the material has fewer.
ztOsrD* NthPass(const ztMaterialD* m, int index) {
  if (m == nullptr || index < 0) return nullptr;
  ztOsrD* p = m->passes.first;
  // The walk is bounded by the count so a damaged list cannot make it loop.
  for (int i = 0; p != nullptr && i < index; ++i) {
    if (i + 1 >= m->passes.count) return nullptr;
    p = p->next;
  }
  return p;
}

}  // namespace

namespace orvex {

// The block's count clamped to the card's units and the block's slots.
int UnitsToVisit(const ztMultiTextureD* block, const ztZentraControlerD* c) {
  int n = block->count < c->caps.maxTextureUnits ? block->count : c->caps.maxTextureUnits;
  if (n > ZT_MAX_MULTITEXTURE) n = ZT_MAX_MULTITEXTURE;
  return n < 0 ? 0 : n;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Applies a blend block: depth writes on (saving the mask), blend function and equation.
ZT_API void ztBindBlend(ztBlendD* b) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (b == nullptr || c == nullptr) return;
  if (b->keepDepthMask == 0) {
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    b->savedDepthMask = mask;
    c->vertexArrayProcs.glDepthMask(GL_TRUE);
  }
  if (b->sourceFactor != 0 || b->destinationFactor != 0) glBlendFunc(b->sourceFactor, b->destinationFactor);
  if (b->equation != 0) c->extensionProcs.glBlendEquation(b->equation);
}

// Undoes a blend block: the saved depth mask, blend function (GL_ONE, GL_ZERO), GL_FUNC_ADD.
ZT_API void ztUnBindBlend(ztBlendD* b) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (b == nullptr || c == nullptr) return;
  if (b->keepDepthMask == 0) c->vertexArrayProcs.glDepthMask(b->savedDepthMask);
  if (b->sourceFactor != 0 || b->destinationFactor != 0) glBlendFunc(GL_ONE, GL_ZERO);
  if (b->equation != 0) c->extensionProcs.glBlendEquation(GL_FUNC_ADD);
}

// Binds each texture of the block on its unit, then makes unit 0 active.
ZT_API void ztBindMultiTexture(ztMultiTextureD* block) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (block == nullptr || c == nullptr) return;
  const int n = orvex::UnitsToVisit(block, c);
  for (int i = 0; i < n; ++i) {
    if (block->textures[i] == nullptr) continue;
    c->extensionProcs.glActiveTextureARB(GL_TEXTURE0 + static_cast<GLenum>(i));
    ztBindTexture(block->textures[i]);
  }
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE0);
}

// Unbinds every visited slot on its unit (null slots included), then makes unit 0 active.
ZT_API void ztUnBindMultiTexture(ztMultiTextureD* block) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (block == nullptr || c == nullptr) return;
  const int n = orvex::UnitsToVisit(block, c);
  for (int i = 0; i < n; ++i) {
    c->extensionProcs.glActiveTextureARB(GL_TEXTURE0 + static_cast<GLenum>(i));
    ztUnBindTexture(block->textures[i]);
  }
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE0);
}

// Colours, blend block, then textures of one pass.
ZT_API void ztBindOsr(ztOsrD* pass) {
  if (pass == nullptr) return;
  ztBindOsrDassec(pass);
  ztBindBlend(&pass->blend);
  ztBindMultiTexture(&pass->textures);
}

// Textures, then blend block of one pass; colours stay.
ZT_API void ztUnBindOsr(ztOsrD* pass) {
  if (pass == nullptr) return;
  ztUnBindMultiTexture(&pass->textures);
  ztUnBindBlend(&pass->blend);
}

// Blend block, then textures of a material's first pass.
ZT_API void ztBindFirstMB(ztMaterialD* m) {
  ztOsrD* p = NthPass(m, 0);
  if (p == nullptr) return;  // a material without passes has nothing to bind
  ztBindBlend(&p->blend);
  ztBindMultiTexture(&p->textures);
}

// Textures, then blend block of a material's first pass.
ZT_API void ztUnBindFirstMB(ztMaterialD* m) {
  ztOsrD* p = NthPass(m, 0);
  if (p == nullptr) return;
  ztUnBindMultiTexture(&p->textures);
  ztUnBindBlend(&p->blend);
}

// Binds the index-th pass of a material when it is enabled.
ZT_API void ztBindMaterial(ztMaterialD* m, int index) {
  ztOsrD* p = NthPass(m, index);
  if (p != nullptr && p->enabled != 0) ztBindOsr(p);
}

// Unbinds the index-th pass of a material when it is enabled.
ZT_API void ztUnBindMaterial(ztMaterialD* m, int index) {
  ztOsrD* p = NthPass(m, index);
  if (p != nullptr && p->enabled != 0) ztUnBindOsr(p);
}
