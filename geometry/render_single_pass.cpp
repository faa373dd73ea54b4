// render_single_pass.cpp - drawing an indexed mesh (model kind 100) with only the first pass of
// its material and none of the per-side state of the full renderer: in one call, or bound once,
// drawn any number of times (for example once per transform the host places between the draws)
// and unbound.
//
// Every function checks the node, its mesh and the first pass and does nothing when one is
// missing or the mesh cannot be drawn (indices at or beyond vertexCount, counts whose arrays do
// not fit one block). The arrays come from the mesh's buffer objects when the driver has them
// and the upload left them; otherwise from client memory, so a bind-and-draw loop works on
// every driver. The unbind disables every array whatever the node became in between, and no
// buffer object stays bound after the one-call drawing or the unbind.
#include "geometry/geometry.h"

#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr int kMaxUnits = ZT_MAX_MULTITEXTURE;  // texture units whose coordinate arrays exist

// ---- Node checks --------------------------------------------------------------------------

// The first pass of the node's material (else the controller's current one) and the arrays to
// draw the node's mesh with; false when the node, its mesh or an enabled first pass is
// missing. The arrays' path is not chosen yet (client memory).
bool FirstPassArrays(ztModelNodeD* model, orvex::MeshArrays* a) {
  const ztZentraControlerD* c = orvex::CurrentController();
  ztTrianglesD* mesh = orvex::DrawableMesh(model);
  if (c == nullptr || mesh == nullptr) return false;
  const ztMaterialD* m = model->body.material != nullptr ? model->body.material : c->currentMaterial;
  if (m == nullptr || m->passes.count < 1 || m->passes.first == nullptr) return false;
  ztOsrD* pass = m->passes.first;
  if (pass->enabled == 0) return false;
  *a = orvex::MeshArrays{mesh, pass, c, orvex::UnitsToVisit(&pass->textures, c), c->vertexColor != 0, false};
  return true;
}

// Chooses where the arrays are read from, uploading first when asked (the upload itself runs
// only for stale buffers): the buffer objects when the driver has them and the mesh has its
// vertex buffer, else client memory once its indices are checked. False when the mesh may not
// be drawn at all.
bool ChoosePath(ztModelNodeD* model, orvex::MeshArrays* a, bool upload) {
  if (a->controller->caps.arbVertexBufferObject != 0) {
    if (upload) orvex::TrianglesUpload(model);
    if (a->mesh->vertexBuffer != 0) {
      a->buffers = true;
      return true;
    }
  }
  a->buffers = false;
  return orvex::IndicesInRange(a->mesh);
}

// Turns off culling and turns on two-sided lighting for a two-sided first pass (on), or back.
void SetTwoSided(const ztOsrD* pass, bool on) {
  if ((pass->frontFlags & ZT_PASS_TWO_SIDED) == 0) return;
  if (on) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
  }
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
}

// Disables the vertex, colour and normal arrays and the coordinate array of every unit the
// card has, selects unit 0 as the active and client-active unit and, with buffer objects,
// binds buffer 0 to both targets.
void DisableEveryArray(const ztZentraControlerD* c) {
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  va.glDisableClientState(GL_VERTEX_ARRAY);
  va.glDisableClientState(GL_COLOR_ARRAY);
  va.glDisableClientState(GL_NORMAL_ARRAY);
  const int units = c->caps.maxTextureUnits < kMaxUnits ? c->caps.maxTextureUnits : kMaxUnits;
  for (int u = 0; u < units; ++u) {
    c->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u));
    va.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE0_ARB);
  c->extensionProcs.glClientActiveTextureARB(GL_TEXTURE0_ARB);
  if (c->caps.arbVertexBufferObject != 0) {
    c->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    c->extensionProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Draws the node's mesh once with its first pass: indexed faces (0x20), once more (0x40) and
// the vertices as points (0x80), in the current polygon mode; the full renderer without buffer
// objects.
ZT_API void ztUFMRenderTriangles(ztModelNodeD* model, unsigned flags) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (model == nullptr || c == nullptr) return;
  if (c->caps.arbVertexBufferObject == 0) {
    orvex::TrianglesRender(model, flags);
    return;
  }
  orvex::MeshArrays a{};
  if (!FirstPassArrays(model, &a) || !ChoosePath(model, &a, true)) return;
  ztBindOsrDassec(a.pass);
  orvex::CountMeshDraw(c, a.mesh, a.units, true);
  ztBindBlend(&a.pass->blend);
  ztBindMultiTexture(&a.pass->textures);
  orvex::EnableMeshArrays(a);
  const unsigned f = a.pass->frontFlags;
  orvex::DrawMeshFaces(a, ((f & ZT_PASS_INDEXED) != 0 ? 1 : 0) + ((f & ZT_PASS_WIRE) != 0 ? 1 : 0));
  if ((f & ZT_PASS_POINTS) != 0) c->vertexArrayProcs.glDrawArrays(GL_POINTS, 0, a.mesh->vertexCount);
  orvex::DisableMeshArrays(a);
  ztUnBindBlend(&a.pass->blend);
  ztUnBindMultiTexture(&a.pass->textures);
}

// Binds the node's mesh and first pass for repeated drawing: colours, two-sided state, blend,
// textures, the upload and the arrays, left enabled until ztUFMUnBindTriangles.
ZT_API void ztUFMBindTriangles(ztModelNodeD* model) {
  orvex::MeshArrays a{};
  if (!FirstPassArrays(model, &a) || !ChoosePath(model, &a, true)) return;
  ztBindOsrDassec(a.pass);
  SetTwoSided(a.pass, true);
  ztBindBlend(&a.pass->blend);
  ztBindMultiTexture(&a.pass->textures);
  orvex::EnableMeshArrays(a);
}

// Draws the bound mesh's faces once as filled indexed triangles and adds its faces and
// vertices to the frame statistics.
ZT_API void ztUFMDrawTriangles(ztModelNodeD* model) {
  orvex::MeshArrays a{};
  if (!FirstPassArrays(model, &a) || !ChoosePath(model, &a, false)) return;
  orvex::DrawMeshFaces(a, 1);
  orvex::CountMeshDraw(a.controller, a.mesh, a.units, false);
}

// Ends repeated drawing: every array off, unit 0 selected, no buffer bound; then the first
// pass's two-sided state, blend and textures are undone when the node still has a mesh the
// bind would draw.
ZT_API void ztUFMUnBindTriangles(ztModelNodeD* model) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (model == nullptr || c == nullptr) return;
  DisableEveryArray(c);
  orvex::MeshArrays a{};
  if (!FirstPassArrays(model, &a) || !ChoosePath(model, &a, false)) return;
  SetTwoSided(a.pass, false);
  ztUnBindBlend(&a.pass->blend);
  ztUnBindMultiTexture(&a.pass->textures);
}
