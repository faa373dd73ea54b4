// patch_model.cpp - the Bezier patch model (model kind 700): a patch mesh, a set of bicubic
// patches and optional converted triangle forms, all owned by the record. Holds the record's
// defaults and destructor, the drawing and selection drawing, and the kind's entry of the
// model-kind table. A triangle form (strip, then mesh, then independent triangles) is drawn by
// its own kind's renderer on a local model node that borrows the form; without one the
// Bezier set is drawn with the OpenGL evaluators. The tessellation of the patch mesh is in
// patch_tessellate.cpp.
//
// Contract of the Bezier set (it carries no count of its control points): every one of the
// 16 control-point indices of every patch names an entry of points, normals and (when
// present) texCoords. A set without patches, points or normals, or with gridSteps below 1 or
// above kMaxBezierGridSteps, draws nothing.
#include "geometry/geometry.h"

#include "core/model_kinds.h"
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

using orvex::FindModelKind;

// ---- Constants ----------------------------------------------------------------------------

constexpr int kPatchModelReservedInitial = 2;  // the reserved word of a fresh patch model
constexpr unsigned kRenderAsBox = ZT_RENDER_AS_BOX | ZT_RENDER_AS_TEXTURED_BOX;  // render flags: boxes
constexpr unsigned kFirstPassBox = ZT_PASS_BOX | ZT_PASS_TEXTURED_BOX;          // first pass: boxes
constexpr int kNetSide = 4;                 // control points along each side of a bicubic patch
constexpr int kCoordinates = 3;             // floats per control point and normal
constexpr int kTexComponents = 2;           // floats per texture coordinate
constexpr int kCornerPoints[4] = {0, 3, 12, 15};  // the control points at the patch's corners
constexpr float kDefaultWidth = 1.0f;       // line width and point size restored after a patch

// ---- Triangle forms -----------------------------------------------------------------------

// The triangle form drawn in place of the patches: the first present of strip, mesh and
// independent triangles, with its model kind; content null when there is none.
struct TriangleForm {
  void* content;
  int kind;
};

TriangleForm FormOf(const ztPatchModelD* p) {
  if (p->stripForm != nullptr) return {p->stripForm, ZT_MODEL_TRIANGLE_STRIP};
  if (p->meshForm != nullptr) return {p->meshForm, ZT_MODEL_TRIANGLES};
  if (p->indepForm != nullptr) return {p->indepForm, ZT_MODEL_TRIANGLES_INDEP};
  return {nullptr, 0};
}

// True when the frame pass of the render flags is the one this content belongs to. Kind 700
// chooses its own pass (its independent form draws each group face in its group's pass); every
// other form and the Bezier set go with the model's blended count, as a mesh model does.
bool InModelPass(const ztModelNodeD* model, unsigned flags) {
  const bool blended = (flags & ZT_RENDER_BLENDED_PASS) != 0;
  return blended ? model->transparentCount != 0 : model->transparentCount == 0;
}

// Draws a triangle form through its kind's render callback (or selection drawing) on a local
// model node: it borrows the form, takes the model's material (the one the frame makes
// current for this model; without one the renderers use the current material), its bounds
// for the box renderer and its buffers-stale flag, which an upload of a mesh form clears.
// Nothing is allocated and the form is never released here.
void DrawForm(ztModelNodeD* model, const TriangleForm& form, unsigned flags, bool selection) {
  const orvex::ModelKindEntry* entry = FindModelKind(form.kind);
  if (entry == nullptr) return;
  ztModelNodeD local;
  orvex::InitRecord(ZT_TYPE_MODEL_NODE, &local);
  local.modelKind = form.kind;
  local.content = form.content;
  local.render = entry->render;
  local.body.material = model->body.material;  // what the frame made current for it
  local.body.bounds = model->body.bounds;
  local.body.sphere = model->body.sphere;
  local.body.buffersStale = model->body.buffersStale;
  local.transparentCount = model->transparentCount;
  const ztModelCallbackD callback = selection ? entry->selection : entry->render;
  if (callback != nullptr) callback(&local, flags);
  model->body.buffersStale = local.body.buffersStale;
}

// ---- Bezier set ---------------------------------------------------------------------------

// True when the set has something to draw (see the contract above).
bool DrawableSet(const ztBezierPatchSetD* s) {
  return s != nullptr && s->patchCount > 0 && s->patches != nullptr && s->points != nullptr &&
         s->normals != nullptr && s->gridSteps > 0 && s->gridSteps <= orvex::kMaxBezierGridSteps;
}

// The 16 control-point indices of patch i.
const unsigned* PatchIndices(const ztBezierPatchSetD* s, int i) {
  return s->patches + static_cast<size_t>(i) * ZT_BEZIER_PATCH_WORDS;
}

// Gathers 16 vectors of a patch (points or normals) into a row-major float net.
void GatherNet(const ztVector3D* from, const unsigned* indices, float net[kNetSide * kNetSide * kCoordinates]) {
  for (int k = 0; k < kNetSide * kNetSide; ++k) {
    const ztVector3D& v = from[indices[k]];
    net[kCoordinates * k] = v.x;
    net[kCoordinates * k + 1] = v.y;
    net[kCoordinates * k + 2] = v.z;
  }
}

// Loads the vertex map of a patch and the grid of the set.
void MapPatchPositions(const ztBezierPatchSetD* s, const unsigned* indices) {
  float points[kNetSide * kNetSide * kCoordinates];
  GatherNet(s->points, indices, points);
  glMap2f(GL_MAP2_VERTEX_3, 0.0f, 1.0f, kCoordinates, kNetSide, 0.0f, 1.0f, kCoordinates * kNetSide, kNetSide, points);
  glMapGrid2f(s->gridSteps, 0.0f, 1.0f, s->gridSteps, 0.0f, 1.0f);
}

// True when a unit's texture takes explicit coordinates (an empty slot or a texture that
// generates its own gets none).
bool UnitTakesCoordinates(const ztOsrD* pass, int unit) {
  const ztTextureD* texture = pass->textures.textures[unit];
  return texture != nullptr && texture->generationFlags == 0;
}

// Loads the texture-coordinate map of a patch from its four corners for every unit that
// takes coordinates (the evaluators feed the coordinates of the active unit), then selects
// unit 0 again.
void MapPatchTexCoords(const ztZentraControlerD* c, const ztOsrD* pass, int units, const ztBezierPatchSetD* s,
                       const unsigned* indices) {
  float corners[4 * kTexComponents];
  for (int k = 0; k < 4; ++k) {
    const ztVector2D& uv = s->texCoords[indices[kCornerPoints[k]]];
    corners[kTexComponents * k] = uv.x;
    corners[kTexComponents * k + 1] = uv.y;
  }
  for (int u = 0; u < units; ++u) {
    if (!UnitTakesCoordinates(pass, u)) continue;
    c->extensionProcs.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(u));
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0.0f, 1.0f, kTexComponents, 2, 0.0f, 1.0f, 2 * kTexComponents, 2, corners);
  }
  c->extensionProcs.glActiveTextureARB(GL_TEXTURE0_ARB);
}

// Evaluates the mapped patch in the modes of a side's flags: filled, lines, points.
void EvaluatePatch(const ztOsrD* pass, int steps, unsigned sideFlags) {
  if ((sideFlags & ZT_PASS_INDEXED) != 0) glEvalMesh2(GL_FILL, 0, steps, 0, steps);
  if ((sideFlags & ZT_PASS_WIRE) != 0) {
    glLineWidth(pass->lineWidth);
    glEvalMesh2(GL_LINE, 0, steps, 0, steps);
    glLineWidth(kDefaultWidth);
  }
  if ((sideFlags & ZT_PASS_POINTS) != 0) {
    glPointSize(pass->pointSize);
    glEvalMesh2(GL_POINT, 0, steps, 0, steps);
    glPointSize(kDefaultWidth);
  }
}

// Draws every patch of the set for one side of a pass.
void DrawSetSide(const ztZentraControlerD* c, const ztOsrD* pass, int units, const ztBezierPatchSetD* s,
                 unsigned sideFlags) {
  const bool flat = (sideFlags & ZT_PASS_FLAT) != 0;
  const bool texCoords = units > 0 && s->texCoords != nullptr;
  if (flat) glShadeModel(GL_FLAT);
  for (int i = 0; i < s->patchCount; ++i) {
    const unsigned* indices = PatchIndices(s, i);
    if (texCoords) MapPatchTexCoords(c, pass, units, s, indices);
    float normals[kNetSide * kNetSide * kCoordinates];
    GatherNet(s->normals, indices, normals);
    MapPatchPositions(s, indices);
    glMap2f(GL_MAP2_NORMAL, 0.0f, 1.0f, kCoordinates, kNetSide, 0.0f, 1.0f, kCoordinates * kNetSide, kNetSide, normals);
    EvaluatePatch(pass, s->gridSteps, sideFlags);
  }
  if (flat) glShadeModel(GL_SMOOTH);
}

// Draws the Bezier set with every pass of the model's material (else the current one). The
// evaluator patches run clockwise in parameter order, so clockwise faces are front faces
// while they are drawn. The box flags hand the model to the box renderer before any map is
// enabled.
void DrawBezierSet(ztModelNodeD* model, const ztBezierPatchSetD* s, unsigned flags) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr || !DrawableSet(s)) return;
  const ztMaterialD* m = model->body.material != nullptr ? model->body.material : c->currentMaterial;
  if (m == nullptr || m->passes.count < 1 || m->passes.first == nullptr) return;
  if ((flags & kRenderAsBox) != 0 || (m->passes.first->frontFlags & kFirstPassBox) != 0) {
    orvex::RenderBoundingBox(&model->body);
    return;
  }
  glEnable(GL_MAP2_VERTEX_3);
  glEnable(GL_MAP2_TEXTURE_COORD_2);
  glEnable(GL_MAP2_NORMAL);
  // The normal map blends unit normals into shorter ones: lit, they would darken the patch
  // between its control points.
  const bool normalize = glIsEnabled(GL_NORMALIZE) == GL_TRUE;
  if (!normalize) glEnable(GL_NORMALIZE);
  glFrontFace(GL_CW);
  ztOsrD* pass = m->passes.first;
  for (int i = 0; pass != nullptr && i < m->passes.count; ++i, pass = pass->next) {
    if (i == 1 && c->blendedPass == 0) glEnable(GL_BLEND);
    if (pass->enabled == 0) continue;
    ztBindBlend(&pass->blend);
    ztBindOsrDassec(pass);
    ztBindMultiTexture(&pass->textures);
    const int units = orvex::UnitsToVisit(&pass->textures, c);
    if ((pass->backFlags & ZT_PASS_BACK) != 0) {
      glFrontFace(GL_CCW);
      DrawSetSide(c, pass, units, s, pass->backFlags);
      glFrontFace(GL_CW);
    }
    if ((pass->frontFlags & ZT_PASS_FRONT) != 0) DrawSetSide(c, pass, units, s, pass->frontFlags);
    ztUnBindBlend(&pass->blend);
    ztUnBindMultiTexture(&pass->textures);
  }
  if (m->passes.count > 1 && c->blendedPass == 0) glDisable(GL_BLEND);
  glDisable(GL_MAP2_NORMAL);
  if (!normalize) glDisable(GL_NORMALIZE);
  glFrontFace(GL_CCW);
  glDisable(GL_MAP2_VERTEX_3);
  glDisable(GL_MAP2_TEXTURE_COORD_2);
}

// Draws the Bezier set's filled surfaces, positions only, for picking; with the clockwise
// front faces of drawing, so that culling keeps the side that drawing shows.
void SelectBezierSet(const ztBezierPatchSetD* s) {
  if (!DrawableSet(s)) return;
  glEnable(GL_MAP2_VERTEX_3);
  glFrontFace(GL_CW);
  for (int i = 0; i < s->patchCount; ++i) {
    MapPatchPositions(s, PatchIndices(s, i));
    glEvalMesh2(GL_FILL, 0, s->gridSteps, 0, s->gridSteps);
  }
  glFrontFace(GL_CCW);
  glDisable(GL_MAP2_VERTEX_3);
}

// ---- Kind operations ----------------------------------------------------------------------

// Bounds from the patch mesh's corner vertices; nothing without a mesh, patches or vertices.
void PatchModelBounds(const ztPatchModelD* p, ztBoundsD* bounds) {
  const ztPatchMeshD* mesh = p->patchMesh;
  if (mesh == nullptr || mesh->patchCount < 1 || mesh->vertexCount < 1) return;
  orvex::PositionsBounds(mesh->vertices, mesh->vertexCount, bounds);
}

// Real move of the patch mesh's vectors and vertices; the Bezier set and the forms stay.
void PatchModelRealMove(ztPatchModelD* p, const ztVector3D* offset) {
  ztPatchMeshD* mesh = p->patchMesh;
  if (mesh == nullptr) return;
  orvex::MovePositions(mesh->vectors, orvex::CountOrZero(mesh->vectorCount), offset);
  orvex::MovePositions(mesh->vertices, orvex::CountOrZero(mesh->vertexCount), offset);
}

// Real scale of the patch mesh's vectors and vertices; the Bezier set and the forms stay.
void PatchModelRealScale(ztPatchModelD* p, const ztVector3D* factors) {
  ztPatchMeshD* mesh = p->patchMesh;
  if (mesh == nullptr) return;
  orvex::ScalePositions(mesh->vectors, orvex::CountOrZero(mesh->vectorCount), factors);
  orvex::ScalePositions(mesh->vertices, orvex::CountOrZero(mesh->vertexCount), factors);
}

// Gives one form the model's normal parameters and computes its normals by its own kind.
template <class Form>
void FormNormals(Form* form, int kind, const ztNormalParamsD& params) {
  if (form == nullptr) return;
  orvex::CopyNormalParams(&form->normalParams, &params);
  const orvex::ModelKindEntry* entry = FindModelKind(kind);
  if (entry != nullptr && entry->vertexNormals != nullptr) entry->vertexNormals(form);
}

// The normals of every present triangle form, each with the model's normal parameters.
void PatchModelNormals(ztPatchModelD* p) {
  FormNormals(p->indepForm, ZT_MODEL_TRIANGLES_INDEP, p->normalParams);
  FormNormals(p->meshForm, ZT_MODEL_TRIANGLES, p->normalParams);
  FormNormals(p->stripForm, ZT_MODEL_TRIANGLE_STRIP, p->normalParams);
}

// Blended items: an independent form that is drawn counts its group faces as kind 200 does
// (which also sets each group's pass for its renderer); anything else is the material's flag.
int CountPatchModel(void* content, int materialFlag, void (*countObject)(ztObjectNodeD*)) {
  const ztPatchModelD* p = static_cast<const ztPatchModelD*>(content);
  if (p == nullptr) return materialFlag;
  const TriangleForm form = FormOf(p);
  const orvex::ModelKindEntry* indep = FindModelKind(ZT_MODEL_TRIANGLES_INDEP);
  if (form.kind != ZT_MODEL_TRIANGLES_INDEP || indep == nullptr || indep->countBlended == nullptr) return materialFlag;
  return indep->countBlended(form.content, materialFlag, countObject);
}

}  // namespace

namespace orvex {

// The five arrays, then the mesh.
void DestroyPatchMesh(ztPatchMeshD* mesh) {
  if (mesh == nullptr) return;
  ztFree(mesh->vectors);
  ztFree(mesh->vertices);
  ztFree(mesh->patchRecords);
  ztFree(mesh->edges);
  ztFree(mesh->texVertices);
  ztFree(mesh);
}

// The four arrays, then the set.
void DestroyBezierPatchSet(ztBezierPatchSetD* set) {
  if (set == nullptr) return;
  ztFree(set->patches);
  ztFree(set->points);
  ztFree(set->normals);
  ztFree(set->texCoords);
  ztFree(set);
}

// A fresh patch model: no forms, default normal parameters, reserved word 2.
void PatchModelDefaults(void* rec) {
  ztPatchModelD* p = static_cast<ztPatchModelD*>(rec);
  p->reserved = kPatchModelReservedInitial;
  InitNormalParams(&p->normalParams);
}

// Patch mesh, mesh form, independent form, strip form (each by its type), Bezier set and the
// reserved block.
void PatchModelRelease(void* rec) {
  ztPatchModelD* p = static_cast<ztPatchModelD*>(rec);
  DestroyPatchMesh(p->patchMesh);
  p->patchMesh = nullptr;
  ztDelete(ZT_TYPE_TRIANGLES, p->meshForm);
  p->meshForm = nullptr;
  ztDelete(ZT_TYPE_TRIANGLES_INDEP, p->indepForm);
  p->indepForm = nullptr;
  ztDelete(ZT_TYPE_TRIANGLE_STRIP, p->stripForm);
  p->stripForm = nullptr;
  DestroyBezierPatchSet(p->bezierSet);
  p->bezierSet = nullptr;
  FreeAndClear(p->reservedData);
}

// Draws the first triangle form, else the Bezier set, in the frame pass it belongs to.
void PatchModelRender(ztModelNodeD* model, unsigned flags) {
  if (model == nullptr || model->content == nullptr) return;
  const ztPatchModelD* p = static_cast<const ztPatchModelD*>(model->content);
  const TriangleForm form = FormOf(p);
  if (form.kind != ZT_MODEL_TRIANGLES_INDEP && !InModelPass(model, flags)) return;
  if (form.content != nullptr) {
    DrawForm(model, form, flags, false);
  } else {
    DrawBezierSet(model, p->bezierSet, flags);
  }
}

// Draws the model for picking: its box, the first triangle form's selection drawing, or the
// Bezier set's surfaces.
void PatchModelSelection(ztModelNodeD* model, unsigned flags) {
  if (model == nullptr || model->content == nullptr) return;
  if ((flags & kRenderAsBox) != 0) {
    RenderBoundingBox(&model->body);
    return;
  }
  const ztPatchModelD* p = static_cast<const ztPatchModelD*>(model->content);
  const TriangleForm form = FormOf(p);
  if (form.content != nullptr) {
    DrawForm(model, form, flags, true);
  } else {
    SelectBezierSet(p->bezierSet);
  }
}

// Kind 700: drawn by its first triangle form or with the evaluators; bounded, moved and
// scaled by its patch mesh (rotation changes nothing); choosing its own frame pass so that an
// independent form's group faces are drawn in theirs.
extern const ModelKindEntry kPatchKind = {.kind = ZT_MODEL_PATCH,
                                          .contentType = ZT_TYPE_PATCH_MODEL,
                                          .ownsContent = true,
                                          .passPerItem = true,
                                          .render = PatchModelRender,
                                          .selection = PatchModelSelection,
                                          .bounds = BoundsOf<ztPatchModelD, PatchModelBounds>,
                                          .vertexNormals = ContentOp<ztPatchModelD, PatchModelNormals>,
                                          .move = VectorOp<ztPatchModelD, PatchModelRealMove>,
                                          .scale = VectorOp<ztPatchModelD, PatchModelRealScale>,
                                          .countBlended = CountPatchModel};

}  // namespace orvex
