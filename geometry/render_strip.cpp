// render_strip.cpp - drawing triangle strips (model kind 300) with the passes of their
// material: one GL_TRIANGLE_STRIP from client arrays (filled, then again as lines for the wire
// bit, and the vertices as points), or separate triangles in immediate mode with one face
// normal each for flat shading. Per pass the back side (clockwise fronts) and the front side;
// the strip leaves culling and two-sided lighting as they are. Also the selection drawing
// (positions only) that picking uses. Strips are never put into buffer objects and add
// nothing to the frame statistics.
//
// The renderer and the selection drawing enable the vertex array themselves and disable it
// again, so a strip draws whatever a mesh or a host left enabled before it. Client pointers are
// read as pointers only while no array buffer is bound: both bind buffer 0 before pointing.
// A strip without positions, with a count below 1 or a count whose arrays do not fit one
// block draws nothing; the flat path reads faces i < min(faceCount, vertexCount - 2) only,
// so a faceCount left stale after the host shortened the strip stays within the positions.
#include "geometry/geometry.h"

#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr unsigned kRenderAsBox = ZT_RENDER_AS_BOX | ZT_RENDER_AS_TEXTURED_BOX;  // render flags: boxes
constexpr float kDefaultWidth = 1.0f;  // line width and point size restored after a draw

// ---- Checks -------------------------------------------------------------------------------

// The strip of a kind-300 model that has something to draw: counts above 0, positions, and a
// vertex count whose per-vertex arrays fit one block; else null.
ztTriangleStripD* DrawableStrip(ztModelNodeD* model) {
  if (model == nullptr) return nullptr;
  ztTriangleStripD* strip = static_cast<ztTriangleStripD*>(model->content);
  if (strip == nullptr || strip->vertexCount < 1 || strip->faceCount < 1 || strip->vertices == nullptr) return nullptr;
  if (!orvex::ArrayFits(strip->vertexCount, sizeof(ztVector3D))) return nullptr;
  return strip;
}

// True when a unit's texture takes the strip's coordinates (an empty slot or a texture that
// generates its own coordinates gets none).
bool UnitTakesCoordinates(const ztOsrD* pass, int unit) {
  const ztTextureD* texture = pass->textures.textures[unit];
  return texture != nullptr && texture->generationFlags == 0;
}

// Faces the flat path may draw: those whose three vertices are in the strip.
int FlatFaceCount(const ztTriangleStripD* s) { return std::max(0, std::min(s->faceCount, s->vertexCount - 2)); }

// ---- Side drawing -------------------------------------------------------------------------

// What every side of one pass draws with.
struct StripDraw {
  const ztTriangleStripD* strip;
  const ztOsrD* pass;
  const ztZentraControlerD* controller;
  int units;     // texture units of the pass in use (at most the card's)
  bool colours;  // vertex colours are sent (the shading mode tracks vertex colour)
};

// Selects a texture unit as the active and the client-active unit.
void SelectUnit(const ztZentraControlerD* c, int unit) {
  const GLenum u = GL_TEXTURE0_ARB + static_cast<GLenum>(unit);
  c->extensionProcs.glActiveTextureARB(u);
  c->extensionProcs.glClientActiveTextureARB(u);
}

// Unbinds the array buffer, so that client pointers are read as pointers.
void UnbindArrayBuffer(const ztZentraControlerD* c) {
  if (c->caps.arbVertexBufferObject != 0) c->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

// Separate triangles with one face normal each (when the strip has face normals) and, per
// vertex, its colour, its coordinates on every unit that takes them and its position. The odd
// faces are sent in the strip's draw order with their normal turned, so that flat strips
// show the same faces, culled the same way, as the strip draw.
void DrawFlat(const StripDraw& d) {
  const ztTriangleStripD* s = d.strip;
  const bool coords = d.units > 0 && s->texCoords != nullptr;
  const bool colours = d.colours && s->colours != nullptr;
  const int faces = FlatFaceCount(s);
  glShadeModel(GL_FLAT);
  glBegin(GL_TRIANGLES);
    for (int f = 0; f < faces; ++f) {
      if (s->faceNormals != nullptr) {
        const float side = orvex::StripFaceFrontSign(f);
        glNormal3f(side * s->faceNormals[f].x, side * s->faceNormals[f].y, side * s->faceNormals[f].z);
      }
      unsigned corners[3];
      orvex::StripFaceInDrawOrder(f, corners);
      for (const unsigned v : corners) {
        if (colours) glColor4ubv(&s->colours[v].r);
        for (int u = 0; coords && u < d.units; ++u) {
          if (!UnitTakesCoordinates(d.pass, u)) continue;
          d.controller->extensionProcs.glMultiTexCoord2fvARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u),
                                                            &s->texCoords[v].x);
        }
        glVertex3fv(&s->vertices[v].x);
      }
    }
  glEnd();
  glShadeModel(GL_SMOOTH);
}

// Enables and points the strip's arrays: texture coordinates on every unit that takes them,
// colours (when in use), normals and positions.
void EnableStripArrays(const StripDraw& d) {
  const ztZentraControlerD* c = d.controller;
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  const ztTriangleStripD* s = d.strip;
  UnbindArrayBuffer(c);
  if (s->texCoords != nullptr) {
    for (int u = 0; u < d.units; ++u) {
      if (!UnitTakesCoordinates(d.pass, u)) continue;
      SelectUnit(c, u);
      va.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      va.glTexCoordPointer(2, GL_FLOAT, 0, s->texCoords);
    }
    SelectUnit(c, 0);
  }
  if (d.colours && s->colours != nullptr) {
    va.glEnableClientState(GL_COLOR_ARRAY);
    va.glColorPointer(4, GL_UNSIGNED_BYTE, 0, s->colours);
  }
  if (s->vertexNormals != nullptr) {
    va.glEnableClientState(GL_NORMAL_ARRAY);
    va.glNormalPointer(GL_FLOAT, 0, s->vertexNormals);
  }
  va.glEnableClientState(GL_VERTEX_ARRAY);
  va.glVertexPointer(3, GL_FLOAT, 0, s->vertices);
}

// Disables what EnableStripArrays enabled and selects unit 0 as the active and client-active
// unit.
void DisableStripArrays(const StripDraw& d) {
  const ztZentraControlerD* c = d.controller;
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  const ztTriangleStripD* s = d.strip;
  if (d.colours && s->colours != nullptr) va.glDisableClientState(GL_COLOR_ARRAY);
  if (s->vertexNormals != nullptr) va.glDisableClientState(GL_NORMAL_ARRAY);
  if (s->texCoords != nullptr) {
    for (int u = 0; u < d.units; ++u) {
      if (!UnitTakesCoordinates(d.pass, u)) continue;
      SelectUnit(c, u);
      va.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }
  SelectUnit(c, 0);
  va.glDisableClientState(GL_VERTEX_ARRAY);
}

// The strip from client arrays: filled (0x20), as lines in the pass's width (0x40) and its
// vertices as points in the pass's size (0x80), each restoring what it changed.
void DrawArrays(const StripDraw& d, unsigned sideFlags) {
  const ztVertexArrayProcsD& va = d.controller->vertexArrayProcs;
  const int vertices = d.strip->vertexCount;
  EnableStripArrays(d);
  if ((sideFlags & ZT_PASS_INDEXED) != 0) va.glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
  if ((sideFlags & ZT_PASS_WIRE) != 0) {
    glLineWidth(d.pass->lineWidth);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      va.glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(kDefaultWidth);
  }
  if ((sideFlags & ZT_PASS_POINTS) != 0) {
    glPointSize(d.pass->pointSize);
      va.glDrawArrays(GL_POINTS, 0, vertices);
    glPointSize(kDefaultWidth);
  }
  DisableStripArrays(d);
}

// One side of a pass: flat or from arrays, the back side with clockwise fronts.
void DrawSide(const StripDraw& d, unsigned sideFlags, bool back) {
  if (back) glFrontFace(GL_CW);
  if ((sideFlags & ZT_PASS_FLAT) != 0) {
    DrawFlat(d);
  } else {
    DrawArrays(d, sideFlags);
  }
  if (back) glFrontFace(GL_CCW);
}

// Binds a pass's blend, colours and textures once, draws its back side and then its front
// side, and unbinds blend and textures again.
void DrawPass(StripDraw d, ztOsrD* pass) {
  d.pass = pass;
  d.units = orvex::UnitsToVisit(&pass->textures, d.controller);
  ztBindBlend(&pass->blend);
  ztBindOsrDassec(pass);
  ztBindMultiTexture(&pass->textures);
  if ((pass->backFlags & ZT_PASS_BACK) != 0) DrawSide(d, pass->backFlags, true);
  if ((pass->frontFlags & ZT_PASS_FRONT) != 0) DrawSide(d, pass->frontFlags, false);
  ztUnBindBlend(&pass->blend);
  ztUnBindMultiTexture(&pass->textures);
}

}  // namespace

namespace orvex {

// Draws the strip with every pass of its material (or its bounding box when asked).
void TriangleStripRender(ztModelNodeD* model, unsigned flags) {
  ztTriangleStripD* strip = DrawableStrip(model);
  const ztZentraControlerD* c = CurrentController();
  if (strip == nullptr || c == nullptr) return;
  const ztMaterialD* m = MaterialToDraw(model, c);
  if (m == nullptr) return;
  if (DrawAsBox(m, flags)) {
    RenderBoundingBox(&model->body);
    return;
  }
  const StripDraw d{strip, nullptr, c, 0, c->vertexColor != 0};
  DrawEveryPass(m, c, [](ztOsrD* pass, const void* draw) { DrawPass(*static_cast<const StripDraw*>(draw), pass); }, &d);
}

// Draws the strip's positions from client memory for picking (or the bounding box when
// asked): the strip when it has faces, else its vertices as points.
void TriangleStripSelection(ztModelNodeD* model, unsigned flags) {
  const ztZentraControlerD* c = CurrentController();
  if (model == nullptr || c == nullptr) return;
  if ((flags & kRenderAsBox) != 0) {
    RenderBoundingBox(&model->body);
    return;
  }
  const ztTriangleStripD* strip = DrawableStrip(model);
  if (strip == nullptr) return;
  const ztVertexArrayProcsD& va = c->vertexArrayProcs;
  UnbindArrayBuffer(c);
  va.glEnableClientState(GL_VERTEX_ARRAY);
  va.glVertexPointer(3, GL_FLOAT, 0, strip->vertices);
  if (strip->faces != nullptr) {
    va.glDrawArrays(GL_TRIANGLE_STRIP, 0, strip->vertexCount);
  } else {
    va.glDrawArrays(GL_POINTS, 0, strip->vertexCount);
  }
  va.glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace orvex
