// render_mesh.cpp - drawing indexed meshes (model kind 100) with the passes of their
// material: from client vertex arrays, or from buffer objects uploaded once while the node's
// buffers are not stale, and in immediate mode for flat shading (one normal per face). Per pass
// the back and the front side with their pass flags (indexed faces, wire, points, two-sided),
// texture coordinates on every unit whose texture takes them, and the frame statistics of the
// current world. Also the selection drawing (positions only) that picking uses.
//
// The mesh is trusted for nothing: a mesh without positions, with counts whose arrays do not
// fit one block, or with an index at or beyond vertexCount draws nothing. The indices are
// checked once per upload on the buffer path and before every draw from client memory. An
// array that has no buffer object (it was added after the upload) is left out, and after a
// buffer-object draw no buffer stays bound and texture unit 0 is the active and the
// client-active unit, so later client-memory pointers are read as pointers.
#include "geometry/geometry.h"

#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <climits>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr unsigned kRenderAsBox = ZT_RENDER_AS_BOX | ZT_RENDER_AS_TEXTURED_BOX;  // render flags: boxes
constexpr unsigned kFirstPassBox = ZT_PASS_BOX | ZT_PASS_TEXTURED_BOX;  // first pass's frontFlags: boxes
constexpr int kCorners = 3;                          // indices per face
constexpr size_t kFaceBytes = kCorners * sizeof(unsigned);  // one face of the index array
constexpr float kDefaultWidth = 1.0f;  // line width and point size restored after a side

// ---- Checks -------------------------------------------------------------------------------

// True when a unit's texture takes the mesh's coordinates (an empty slot or a texture that
// generates its own coordinates gets none).
bool UnitTakesCoordinates(const ztOsrD* pass, int unit) {
  const ztTextureD* texture = pass->textures.textures[unit];
  return texture != nullptr && texture->generationFlags == 0;
}

// ---- Side drawing -------------------------------------------------------------------------

// What every side of one pass draws with.
struct MeshDraw : orvex::MeshArrays {
  int* clientChecked;  // client-memory indices: 0 not checked yet, 1 in range, -1 not
};

// True when the faces in client memory may be read: checked once per render call.
bool ClientIndicesSound(const MeshDraw& d) {
  if (*d.clientChecked == 0) *d.clientChecked = orvex::IndicesInRange(d.mesh) ? 1 : -1;
  return *d.clientChecked > 0;
}

// Where one array is read from: a buffer object (name non-zero, pointer offset 0) or client
// memory; used only when present.
struct ArraySource {
  bool present;
  unsigned buffer;
  const void* pointer;
};

// The source of an array on the chosen path: its buffer object when it has one, else none;
// its client memory on the client-array path.
ArraySource SourceOf(const orvex::MeshArrays& d, const void* array, unsigned buffer) {
  if (d.buffers) return {buffer != 0, buffer, nullptr};
  return {array != nullptr, 0, array};
}

// Binds the buffer of a source on the buffer-object path before its pointer call.
void BindSource(const orvex::MeshArrays& d, const ArraySource& s) {
  if (d.buffers) d.controller->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, s.buffer);
}

// Selects a texture unit as the active and the client-active unit.
void SelectUnit(const ztZentraControlerD* c, int unit) {
  const GLenum u = GL_TEXTURE0_ARB + static_cast<GLenum>(unit);
  c->extensionProcs.glActiveTextureARB(u);
  c->extensionProcs.glClientActiveTextureARB(u);
}

// Draws the side from arrays: the indexed faces (0x20), once more (0x40) and the vertices as
// points (0x80), between enabling and disabling the mesh's arrays.
void DrawArrays(const MeshDraw& d, unsigned sideFlags) {
  if (!d.buffers && !ClientIndicesSound(d)) return;
  orvex::EnableMeshArrays(d);
  const int indexedDraws = ((sideFlags & ZT_PASS_INDEXED) != 0 ? 1 : 0) + ((sideFlags & ZT_PASS_WIRE) != 0 ? 1 : 0);
  orvex::DrawMeshFaces(d, indexedDraws);
  if ((sideFlags & ZT_PASS_POINTS) != 0) d.controller->vertexArrayProcs.glDrawArrays(GL_POINTS, 0, d.mesh->vertexCount);
  orvex::DisableMeshArrays(d);
}

// Draws the side in immediate mode with one face normal per face (when the mesh has face
// normals) and, per corner, its colour, its coordinates on every unit that takes them and its
// position.
void DrawFlat(const MeshDraw& d, GLenum primitive) {
  const ztTrianglesD* m = d.mesh;
  if (m->faces == nullptr || !ClientIndicesSound(d)) return;
  const bool coords = d.units > 0 && m->texCoords != nullptr;
  const bool colours = d.colours && m->colours != nullptr;
  glShadeModel(GL_FLAT);
  glBegin(primitive);
    for (int f = 0; f < m->faceCount; ++f) {
      if (m->faceNormals != nullptr) glNormal3fv(&m->faceNormals[f].x);
      for (int k = 0; k < kCorners; ++k) {
        const unsigned v = m->faces[kCorners * f + k];
        if (colours) glColor4ubv(&m->colours[v].r);
        for (int u = 0; coords && u < d.units; ++u) {
          if (!UnitTakesCoordinates(d.pass, u)) continue;
          d.controller->extensionProcs.glMultiTexCoord2fvARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u),
                                                            &m->texCoords[v].x);
        }
        glVertex3fv(&m->vertices[v].x);
      }
    }
  glEnd();
  glShadeModel(GL_SMOOTH);
}

// Draws one side of a pass within its side state: blend and multitexture blocks bound around
// the flat or the array draw.
void DrawSide(const MeshDraw& d, unsigned sideFlags, bool back) {
  orvex::CountMeshDraw(d.controller, d.mesh, d.units, true);
  const GLenum primitive = orvex::BeginPassSide(d.pass, sideFlags, back);
  ztBindBlend(&d.pass->blend);
  ztBindMultiTexture(&d.pass->textures);
  if ((sideFlags & ZT_PASS_FLAT) != 0) {
    DrawFlat(d, primitive);
  } else {
    DrawArrays(d, sideFlags);
  }
  ztUnBindBlend(&d.pass->blend);
  ztUnBindMultiTexture(&d.pass->textures);
  orvex::EndPassSide(sideFlags, back);
}

// Binds a pass's colours and draws its back side, then its front side.
void DrawPass(MeshDraw d, ztOsrD* pass) {
  ztBindOsrDassec(pass);
  d.pass = pass;
  d.units = orvex::UnitsToVisit(&pass->textures, d.controller);
  if ((pass->backFlags & ZT_PASS_BACK) != 0) DrawSide(d, pass->backFlags, true);
  if ((pass->frontFlags & ZT_PASS_FRONT) != 0) DrawSide(d, pass->frontFlags, false);
}

// Adds n to a statistic, held at INT_MAX: large meshes drawn over many sides and passes must
// not overflow the count.
void AddStatistic(int* total, long long n) {
  const long long sum = *total + n;
  *total = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// ---- Upload -------------------------------------------------------------------------------

// Generates one buffer object for an array that exists and fills it from bytes of it.
void UploadArray(const ztZentraControlerD* c, GLenum target, const void* array, size_t bytes, unsigned* name) {
  if (array == nullptr) return;
  c->extensionProcs.glGenBuffersARB(1, name);
  c->extensionProcs.glBindBufferARB(target, *name);
  c->extensionProcs.glBufferDataARB(target, static_cast<ptrdiff_t>(bytes), array, GL_STATIC_DRAW_ARB);
}

}  // namespace

namespace orvex {

// The mesh of a kind-100 model that has something to draw: counts above 0, positions, and
// arrays whose byte sizes fit one block (then every per-vertex array and the index array do).
ztTrianglesD* DrawableMesh(ztModelNodeD* model) {
  if (model == nullptr) return nullptr;
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(model->content);
  if (mesh == nullptr || mesh->vertexCount < 1 || mesh->faceCount < 1 || mesh->vertices == nullptr) return nullptr;
  if (!ArrayFits(mesh->vertexCount, sizeof(ztVector3D)) || !ArrayFits(mesh->faceCount, kFaceBytes)) {
    return nullptr;
  }
  return mesh;
}

// True when every index of the faces is below vertexCount (a mesh without faces has none).
bool IndicesInRange(const ztTrianglesD* mesh) {
  if (mesh->faces == nullptr) return true;
  const long long n = static_cast<long long>(mesh->faceCount) * kCorners;
  unsigned largest = 0;
  for (long long i = 0; i < n; ++i) {
    if (mesh->faces[i] > largest) largest = mesh->faces[i];
  }
  return largest < static_cast<unsigned>(mesh->vertexCount);
}

// Enables and points the mesh's arrays: texture coordinates on every unit that takes them
// (when units is above 0), colours (when in use), normals and positions; on the buffer-object
// path each from its buffer, an array without one left out.
void EnableMeshArrays(const MeshArrays& d) {
  const ztZentraControlerD* c = d.controller;
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  const ztTrianglesD* m = d.mesh;
  const ArraySource coords = SourceOf(d, m->texCoords, m->texCoordBuffer);
  const ArraySource colours = SourceOf(d, m->colours, m->colourBuffer);
  const ArraySource normals = SourceOf(d, m->vertexNormals, m->normalBuffer);
  const ArraySource positions = SourceOf(d, m->vertices, m->vertexBuffer);
  if (coords.present) {
    for (int u = 0; u < d.units; ++u) {
      if (!UnitTakesCoordinates(d.pass, u)) continue;
      SelectUnit(c, u);
      va.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      BindSource(d, coords);
      va.glTexCoordPointer(2, GL_FLOAT, 0, coords.pointer);
    }
    c->extensionProcs.glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  if (d.colours && colours.present) {
    va.glEnableClientState(GL_COLOR_ARRAY);
    BindSource(d, colours);
    va.glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.pointer);
  }
  if (normals.present) {
    va.glEnableClientState(GL_NORMAL_ARRAY);
    BindSource(d, normals);
    va.glNormalPointer(GL_FLOAT, 0, normals.pointer);
  }
  va.glEnableClientState(GL_VERTEX_ARRAY);
  BindSource(d, positions);
  va.glVertexPointer(3, GL_FLOAT, 0, positions.pointer);
}

// Draws the mesh's faces as indexed triangles times times (from the index buffer on the
// buffer-object path); nothing without faces or an index buffer.
void DrawMeshFaces(const MeshArrays& d, int times) {
  const ArraySource faces = SourceOf(d, d.mesh->faces, d.mesh->indexBuffer);
  const int indices = kCorners * d.mesh->faceCount;
  for (int i = 0; faces.present && i < times; ++i) {
    if (d.buffers) d.controller->extensionProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, faces.buffer);
    d.controller->vertexArrayProcs.glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_INT, faces.pointer);
  }
}

// Disables the arrays EnableMeshArrays enabled, selects unit 0 again and, on the buffer-object
// path, binds buffer 0 to both targets.
void DisableMeshArrays(const MeshArrays& d) {
  const ztZentraControlerD* c = d.controller;
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  const ztTrianglesD* m = d.mesh;
  va.glDisableClientState(GL_VERTEX_ARRAY);
  if (d.colours && SourceOf(d, m->colours, m->colourBuffer).present) va.glDisableClientState(GL_COLOR_ARRAY);
  if (SourceOf(d, m->vertexNormals, m->normalBuffer).present) va.glDisableClientState(GL_NORMAL_ARRAY);
  if (SourceOf(d, m->texCoords, m->texCoordBuffer).present) {
    for (int u = 0; u < d.units; ++u) {
      if (!UnitTakesCoordinates(d.pass, u)) continue;
      SelectUnit(c, u);
      va.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }
  SelectUnit(c, 0);
  if (d.buffers) {
    c->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    c->extensionProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
}

// Adds one drawn mesh to the frame statistics of the current engine instance's world:
// faceCount faces, vertexCount vertices and, when asked and the mesh has texture coordinates,
// vertexCount x units texture vertices.
void CountMeshDraw(const ztZentraControlerD* c, const ztTrianglesD* mesh, int units, bool textureVertices) {
  const ztEngineD* engine = c->currentEngine;
  ztWorldD* world = engine != nullptr ? engine->world : nullptr;
  if (world == nullptr) return;
  AddStatistic(&world->facesDrawn, mesh->faceCount);
  AddStatistic(&world->verticesDrawn, mesh->vertexCount);
  if (textureVertices && mesh->texCoords != nullptr) {
    AddStatistic(&world->textureVerticesDrawn, static_cast<long long>(mesh->vertexCount) * units);
  }
}


// Sets the state of one side of a pass: wire (line mode and the pass's width), points (the
// pass's size; the primitive becomes points), two-sided (culling off, two-sided lighting) and
// clockwise front faces for the back side. Returns the immediate-mode primitive.
unsigned BeginPassSide(const ztOsrD* pass, unsigned sideFlags, bool back) {
  GLenum primitive = GL_TRIANGLES;
  if ((sideFlags & ZT_PASS_WIRE) != 0) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(pass->lineWidth);
  }
  if ((sideFlags & ZT_PASS_POINTS) != 0) {
    glPointSize(pass->pointSize);
    primitive = GL_POINTS;
  }
  if ((sideFlags & ZT_PASS_TWO_SIDED) != 0) {
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  }
  if (back) glFrontFace(GL_CW);
  return primitive;
}

// Restores what BeginPassSide changed to the engine's defaults, in reverse order.
void EndPassSide(unsigned sideFlags, bool back) {
  if (back) glFrontFace(GL_CCW);
  if ((sideFlags & ZT_PASS_TWO_SIDED) != 0) {
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  }
  if ((sideFlags & ZT_PASS_WIRE) != 0) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(kDefaultWidth);
  }
  if ((sideFlags & ZT_PASS_POINTS) != 0) glPointSize(kDefaultWidth);
}

// The node's material, else the controller's current one, when it has passes.
const ztMaterialD* MaterialToDraw(const ztModelNodeD* model, const ztZentraControlerD* c) {
  const ztMaterialD* m = model->body.material != nullptr ? model->body.material : c->currentMaterial;
  if (m == nullptr || m->passes.count < 1 || m->passes.first == nullptr) return nullptr;
  return m;
}

// The box render flags, or the box bits of the first pass.
bool DrawAsBox(const ztMaterialD* m, unsigned flags) {
  return (flags & kRenderAsBox) != 0 || (m->passes.first->frontFlags & kFirstPassBox) != 0;
}

// Every enabled pass in list order, blending from the second one unless the frame's blended
// pass already blends.
void DrawEveryPass(const ztMaterialD* m, const ztZentraControlerD* c, void (*draw)(ztOsrD* pass, const void* context),
                   const void* context) {
  ztOsrD* pass = m->passes.first;
  for (int i = 0; pass != nullptr && i < m->passes.count; ++i, pass = pass->next) {
    if (i == 1 && c->blendedPass == 0) glEnable(GL_BLEND);
    if (pass->enabled == 0) continue;
    draw(pass, context);
  }
  if (m->passes.count > 1 && c->blendedPass == 0) glDisable(GL_BLEND);
}

// Re-creates the mesh's buffer objects when the node's buffers are stale (or the mesh has
// none yet): the five old ones are deleted, every array that exists gets one, and buffer 0 is
// bound again. A mesh that cannot be drawn keeps no buffers and stays stale.
void TrianglesUpload(ztModelNodeD* model) {
  const ztZentraControlerD* c = CurrentController();
  ztTrianglesD* mesh = model != nullptr ? static_cast<ztTrianglesD*>(model->content) : nullptr;
  if (c == nullptr || mesh == nullptr) return;
  if (model->body.buffersStale <= 0 && (mesh->vertexBuffer != 0 || mesh->vertices == nullptr)) return;
  unsigned* names[] = {&mesh->vertexBuffer, &mesh->normalBuffer, &mesh->texCoordBuffer, &mesh->colourBuffer,
                       &mesh->indexBuffer};
  for (unsigned* name : names) {
    if (*name != 0) c->extensionProcs.glDeleteBuffersARB(1, name);
    *name = 0;
  }
  if (DrawableMesh(model) == nullptr || !IndicesInRange(mesh)) return;
  const size_t n = static_cast<size_t>(mesh->vertexCount);
  UploadArray(c, GL_ARRAY_BUFFER_ARB, mesh->vertices, n * sizeof(ztVector3D), &mesh->vertexBuffer);
  UploadArray(c, GL_ARRAY_BUFFER_ARB, mesh->vertexNormals, n * sizeof(ztVector3D), &mesh->normalBuffer);
  UploadArray(c, GL_ARRAY_BUFFER_ARB, mesh->texCoords, n * sizeof(ztVector2D), &mesh->texCoordBuffer);
  UploadArray(c, GL_ARRAY_BUFFER_ARB, mesh->colours, n * sizeof(ztC4UBD), &mesh->colourBuffer);
  UploadArray(c, GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->faces, static_cast<size_t>(mesh->faceCount) * kFaceBytes,
              &mesh->indexBuffer);
  c->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  c->extensionProcs.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  model->body.buffersStale = 0;
}

// Draws the mesh with every pass of its material (or its bounding box when asked).
void TrianglesRender(ztModelNodeD* model, unsigned flags) {
  ztTrianglesD* mesh = DrawableMesh(model);
  const ztZentraControlerD* c = CurrentController();
  if (mesh == nullptr || c == nullptr) return;
  const ztMaterialD* m = MaterialToDraw(model, c);
  if (m == nullptr) return;
  if (DrawAsBox(m, flags)) {
    RenderBoundingBox(&model->body);
    return;
  }
  int clientChecked = 0;
  const bool buffers = c->caps.arbVertexBufferObject != 0;
  if (buffers) {
    TrianglesUpload(model);
    if (mesh->vertexBuffer == 0) return;
  } else if (!IndicesInRange(mesh)) {
    return;
  } else {
    clientChecked = 1;
  }
  const MeshDraw d{{mesh, nullptr, c, 0, c->vertexColor != 0, buffers}, &clientChecked};
  DrawEveryPass(m, c, [](ztOsrD* pass, const void* draw) { DrawPass(*static_cast<const MeshDraw*>(draw), pass); }, &d);
}

// Draws the mesh's positions from client memory for picking (or the bounding box when asked).
void TrianglesSelection(ztModelNodeD* model, unsigned flags) {
  const ztZentraControlerD* c = CurrentController();
  if (model == nullptr || c == nullptr) return;
  if ((flags & kRenderAsBox) != 0) {
    RenderBoundingBox(&model->body);
    return;
  }
  const ztTrianglesD* mesh = DrawableMesh(model);
  if (mesh == nullptr || !IndicesInRange(mesh)) return;
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  va.glEnableClientState(GL_VERTEX_ARRAY);
  va.glVertexPointer(3, GL_FLOAT, 0, mesh->vertices);
  if (mesh->faces != nullptr) {
    va.glDrawElements(GL_TRIANGLES, kCorners * mesh->faceCount, GL_UNSIGNED_INT, mesh->faces);
  } else {
    va.glDrawArrays(GL_POINTS, 0, mesh->vertexCount);
  }
  va.glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace orvex
