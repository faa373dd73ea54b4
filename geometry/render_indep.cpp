// render_indep.cpp - drawing independent triangles (model kind 200) in immediate mode: group
// faces in list order, each with its own material (else the model's, else the current one)
// and drawn only in the frame pass that matches its transparent field; per pass the back and
// the front side with their pass flags (wire, points, two-sided, flat), corner colours while
// the shading mode tracks vertex colours, texture coordinates per texture unit, and the
// frame statistics of the current world. Also the selection drawing (positions only) that
// picking uses. Relies on the render state of the render folder (pass binding, the
// bounding-box renderer) and on the controller's multitexture entry point.
//
// Damaged records draw what is sound and skip the rest (geometry.h): a group entry at or
// beyond faceCount and a face with a corner at or beyond vertexCount are not drawn and not
// counted, and a record without positions or faces draws nothing.
#include "geometry/geometry.h"

#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr unsigned kRenderAsBox = ZT_RENDER_AS_BOX | ZT_RENDER_AS_TEXTURED_BOX;  // render flags: boxes
constexpr int kCorners = 3;            // corners of a face
// Faces and positions fetched ahead of a model's drawing, at most (larger models are read in
// order, which the processor fetches ahead by itself).
constexpr size_t kPrefetchBytes = 4096;

// ---- Side drawing -------------------------------------------------------------------------

// What every side of one pass of one group draws with.
struct PassDraw {
  const ztTrianglesIndepD* record;
  const ztGroupFaceD* group;
  const ztOsrD* pass;
  const ztZentraControlerD* controller;
  int units;               // texture units of the pass in use (at most the card's)
  bool colours;            // corner colours are sent (the shading mode tracks vertex colour)
  bool texCoords;          // corner texture coordinates are sent for this group
  const float* baseColour; // the current colour after the pass was bound
};

// True when the corner colour is set (red not below -1.0).
bool ColourSet(const ztC4FD& colour) { return colour.r >= ZT_FACE_COLOUR_SET_MIN; }

// True when a unit's texture takes the coordinates the faces carry (a texture that
// generates its own coordinates, or an empty slot, gets none).
bool UnitTakesCoordinates(const ztOsrD* pass, int unit) {
  const ztTextureD* texture = pass->textures.textures[unit];
  return texture != nullptr && texture->generationFlags == 0;
}

// The face a group entry names, or null when the entry or the face's corners are out of range.
const ztIndepFaceD* GroupFace(const ztTrianglesIndepD* r, unsigned entry) {
  if (!orvex::GroupFaceEntryValid(r, entry)) return nullptr;
  const ztIndepFaceD* face = &r->faces[entry];
  return orvex::CornersBelow(face->corners, r->vertexCount) ? face : nullptr;
}

// True when the group's first listed face carries texture coordinates: its first corner's u
// is not the unset marker. Any other u is a coordinate, negative ones included (tiled
// textures run below 0). A first entry that names no face sends none.
bool GroupHasTexCoords(const ztTrianglesIndepD* r, const ztGroupFaceD* g) {
  if (g->count < 1 || g->faces == nullptr) return false;
  if (!orvex::GroupFaceEntryValid(r, g->faces[0])) return false;
  return r->faces[g->faces[0]].cornerTexCoords[0].x != ZT_FACE_UNSET;
}

// Sends one corner: colour, texture coordinates per unit and position (the normal is the
// caller's). An unset colour after a set one brings back the pass's colour, so that a set
// corner colour changes only its own corner.
void SendCorner(const PassDraw& d, const ztIndepFaceD& face, int k, bool* colourChanged) {
  if (d.colours) {
    if (ColourSet(face.cornerColours[k])) {
      glColor4fv(&face.cornerColours[k].r);
      *colourChanged = true;
    } else if (*colourChanged) {
      glColor4fv(d.baseColour);
      *colourChanged = false;
    }
  }
  if (d.texCoords) {
    for (int u = 0; u < d.units; ++u) {
      if (!UnitTakesCoordinates(d.pass, u)) continue;
      d.controller->extensionProcs.glMultiTexCoord2fvARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u),
                                                        &face.cornerTexCoords[k].x);
    }
  }
  glVertex3fv(&d.record->vertices[face.corners[k]].x);
}

// Draws the group's faces once with the primitive: one face normal per face when flat, else
// a corner normal per corner. Returns the number of faces drawn.
int DrawGroupFaces(const PassDraw& d, GLenum primitive, bool flat) {
  int drawn = 0;
  bool colourChanged = false;
  if (flat) glShadeModel(GL_FLAT);
  glBegin(primitive);
    for (unsigned i = 0; i < d.group->count; ++i) {
      const ztIndepFaceD* face = GroupFace(d.record, d.group->faces[i]);
      if (face == nullptr) continue;
      if (flat) glNormal3fv(&face->faceNormal.x);
      for (int k = 0; k < kCorners; ++k) {
        if (!flat) glNormal3fv(&face->cornerNormals[k].x);
        SendCorner(d, *face, k, &colourChanged);
      }
      ++drawn;
    }
  glEnd();
  if (flat) glShadeModel(GL_SMOOTH);
  if (colourChanged) glColor4fv(d.baseColour);
  return drawn;
}

// Adds one drawn side to the frame statistics of the current engine instance's world.
void CountSide(const PassDraw& d, int faces) {
  const ztEngineD* engine = d.controller->currentEngine;
  ztWorldD* world = engine != nullptr ? engine->world : nullptr;
  if (world == nullptr) return;
  world->facesDrawn += faces;
  world->verticesDrawn += kCorners * faces;
  if (d.texCoords) world->textureVerticesDrawn += kCorners * faces * d.units;
}

// Draws one side of a pass within its side state (wire, points, two-sided, back side).
// Two-sided state the model drawn before left set is taken over, and this side's is left set
// for the next one (render/walk_state.cpp).
void DrawSide(const PassDraw& d, unsigned sideFlags, bool back) {
  const GLenum primitive = orvex::BeginPassSide(d.pass, orvex::TakeLeftSides(sideFlags), back);
  CountSide(d, DrawGroupFaces(d, primitive, (sideFlags & ZT_PASS_FLAT) != 0));
  orvex::EndPassSide(orvex::LeaveSides(sideFlags), back);
}

// Binds a pass and draws its back side, then its front side, for one group.
// The blend block is bound and unbound through the walk's left state, like the sides, and the
// textures through what the walk knows of the active unit.
void DrawPass(const ztZentraControlerD* c, const ztTrianglesIndepD* r, const ztGroupFaceD* g, ztOsrD* pass) {
  ztBindOsrDassec(pass);
  orvex::BindBlendInWalk(&pass->blend);
  orvex::BindMultiTextureInWalk(&pass->textures);
  // Every shading mode that tracks vertex colours ends its colour apply with the pass's
  // diffuse colour as the current colour: that is the colour unset corners draw with.
  const PassDraw d{r, g, pass, c, orvex::UnitsToVisit(&pass->textures, c), c->vertexColor != 0,
                   GroupHasTexCoords(r, g), pass->colors.diffuse};
  if ((pass->backFlags & ZT_PASS_BACK) != 0) DrawSide(d, pass->backFlags, true);
  if ((pass->frontFlags & ZT_PASS_FRONT) != 0) DrawSide(d, pass->frontFlags, false);
  orvex::UnBindMultiTextureInWalk(&pass->textures);
  orvex::UnBindBlendInWalk(&pass->blend);
}

// True when drawing the group in the frame pass sends anything: its faces belong to that
// pass, or its material has several passes, whose blending is switched around it.
bool GroupSendsCalls(const ztZentraControlerD* c, const ztGroupFaceD* g, const ztMaterialD* m,
                     bool blendedFramePass) {
  if (m == nullptr || g->faces == nullptr) return false;
  return (g->transparent != 0) == blendedFramePass || (m->passes.count > 1 && c->blendedPass == 0);
}

// Draws one group with every pass of its material that belongs to the frame's pass.
// Blending is switched on from the second pass and off after the last, except in the
// frame's blended pass, where the frame owns GL_BLEND.
void DrawGroup(const ztZentraControlerD* c, const ztTrianglesIndepD* r, const ztGroupFaceD* g,
               const ztMaterialD* m, bool blendedFramePass) {
  if (!GroupSendsCalls(c, g, m, blendedFramePass)) return;
  const bool groupBlended = g->transparent != 0;
  ztOsrD* pass = m->passes.first;
  for (int i = 0; pass != nullptr && i < m->passes.count; ++i, pass = pass->next) {
    if (i == 1 && c->blendedPass == 0) glEnable(GL_BLEND);
    if (pass->enabled == 0 || groupBlended != blendedFramePass) continue;
    DrawPass(c, r, g, pass);
  }
  if (m->passes.count > 1 && c->blendedPass == 0) glDisable(GL_BLEND);
}

// The record of a kind-200 model that has something to draw, or null.
const ztTrianglesIndepD* DrawableRecord(const ztModelNodeD* model) {
  if (model == nullptr) return nullptr;
  const ztTrianglesIndepD* r = static_cast<const ztTrianglesIndepD*>(model->content);
  if (r == nullptr || r->vertexCount < 1 || r->faceCount < 1) return nullptr;
  if (r->vertices == nullptr || r->faces == nullptr) return nullptr;
  return r;
}

}  // namespace

namespace orvex {

// Draws the model's group faces in the frame's pass (or its bounding box when asked).
void TrianglesIndepRender(ztModelNodeD* model, unsigned flags) {
  const ztTrianglesIndepD* r = DrawableRecord(model);
  const ztZentraControlerD* c = CurrentController();
  if (r == nullptr || c == nullptr) return;
  if ((flags & kRenderAsBox) != 0) {
    RestoreLeftState();
    RenderBoundingBox(&model->body);
    return;
  }
  const ztMaterialD* defaultMaterial = model->body.material != nullptr ? model->body.material : c->currentMaterial;
  const bool blendedFramePass = (flags & ZT_RENDER_BLENDED_PASS) != 0;
  const ztGroupFaceD* g = r->groups.first;
  for (int i = 0; g != nullptr && i < r->groups.count; ++i, g = g->next) {
    DrawGroup(c, r, g, g->material != nullptr ? g->material : defaultMaterial, blendedFramePass);
  }
  // Corner colours are always put back to the pass's colour (DrawGroupFaces).
  VouchForAppliedColours();
}

// False when the model's groups draw nothing in the frame pass of the flags.
bool TrianglesIndepDrawsInPass(const ztModelNodeD* model, unsigned flags) {
  const ztTrianglesIndepD* r = DrawableRecord(model);
  const ztZentraControlerD* c = CurrentController();
  if (r == nullptr || c == nullptr) return false;
  if ((flags & kRenderAsBox) != 0) return true;
  const ztMaterialD* defaultMaterial = model->body.material != nullptr ? model->body.material : c->currentMaterial;
  const bool blendedFramePass = (flags & ZT_RENDER_BLENDED_PASS) != 0;
  const ztGroupFaceD* g = r->groups.first;
  for (int i = 0; g != nullptr && i < r->groups.count; ++i, g = g->next) {
    if (GroupSendsCalls(c, g, g->material != nullptr ? g->material : defaultMaterial, blendedFramePass)) {
      __builtin_prefetch(g->faces);  // read first while the model is placed
      return true;
    }
  }
  return false;
}

// Starts fetching the first group and, when the counts say the model has faces in the frame
// pass of the flags, its faces and positions.
void TrianglesIndepPrefetch(const ztModelNodeD* model, unsigned flags) {
  const ztTrianglesIndepD* r = static_cast<const ztTrianglesIndepD*>(model->content);
  if (r == nullptr) return;
  __builtin_prefetch(r->groups.first);
  const bool inPass = (flags & ZT_RENDER_BLENDED_PASS) != 0 ? model->transparentCount > 0
                                                             : model->transparentCount < r->groups.count;
  if (!inPass || (flags & kRenderAsBox) != 0 || r->faceCount < 1 || r->vertexCount < 1) return;
  PrefetchBytes(r->faces, std::min(static_cast<size_t>(r->faceCount) * sizeof(ztIndepFaceD), kPrefetchBytes));
  PrefetchBytes(r->vertices, std::min(static_cast<size_t>(r->vertexCount) * sizeof(ztVector3D), kPrefetchBytes));
}

// Draws the positions of every face for picking (or the bounding box when asked).
void TrianglesIndepSelection(ztModelNodeD* model, unsigned flags) {
  if (model == nullptr) return;
  if ((flags & kRenderAsBox) != 0) {
    RenderBoundingBox(&model->body);
    return;
  }
  const ztTrianglesIndepD* r = DrawableRecord(model);
  if (r == nullptr) return;
  glBegin(GL_TRIANGLES);
    for (int f = 0; f < r->faceCount; ++f) {
      const ztIndepFaceD& face = r->faces[f];
      if (!CornersBelow(face.corners, r->vertexCount)) continue;
      for (int k = 0; k < kCorners; ++k) glVertex3fv(&r->vertices[face.corners[k]].x);
    }
  glEnd();
}

}  // namespace orvex
