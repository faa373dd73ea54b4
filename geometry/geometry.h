// geometry.h - internal interface of the geometry models: the per-kind record initialisers and
// destructors the type table uses, the group-face and face-array helpers, normal and
// conversion parameter defaults, and the per-kind operations that each kind's entry of the
// model-kind table (core/model_kinds.h) hands out: bounding, vertex normals, real move,
// scale and rotate, rendering and selection drawing.
//
// Damaged indices. A host or a file can hand in records whose indices point past their
// arrays. Every operation here skips such an entry rather than reading past the array:
// - a face (mesh or independent) with any corner index at or beyond vertexCount is left out:
//   it reads no position and adds to no vertex; its face normal (and, for independent
//   triangles, its three corner normals) is set to zero;
// - a group-face entry at or beyond the record's faceCount names no face and is skipped;
// - a negative vertexCount or faceCount counts as zero (an empty record).
// A degenerate face (zero area) keeps a zero normal. The helpers below state the one rule
// that renderers and conversions use as well: the independent-triangle renderer and its
// selection drawing skip such faces and entries (they are neither drawn nor counted in the
// frame statistics), and a record without positions or faces draws nothing.
//
// Rendering. Kind 200 is drawn by TrianglesIndepRender (render_indep.cpp), kind 100 by
// TrianglesRender (render_mesh.cpp): a mesh without positions, with counts whose byte sizes
// do not fit one block, or with an index at or beyond vertexCount draws nothing; kind 300 by
// TriangleStripRender (render_strip.cpp), which reads no index: face i is (i, i + 1, i + 2).
#pragma once

#include "core/core.h"

#include <cmath>

namespace orvex {

// ---- Model bodies -------------------------------------------------------------------------

// The model node whose body a host handed in (the exported attach functions take
// &model->body, the node less its header words); null stays null.
inline ztModelNodeD* ModelOfBody(ztNodeBodyD* body) {
  if (body == nullptr) return nullptr;
  return reinterpret_cast<ztModelNodeD*>(reinterpret_cast<unsigned char*>(body) - offsetof(ztModelNodeD, body));
}

// Generates a primitive into a model node (ztAddPrimitive's work).
int AddPrimitive(ztModelNodeD* model, const ztPrimitiveParamsD* p);

// ---- Index checks shared by every reader of faces and group faces -------------------------

// A count as the operations take it: negative counts are empty.
inline int CountOrZero(int count) { return count > 0 ? count : 0; }
// True when index names an element of an array of count elements.
inline bool IndexBelow(unsigned index, int count) { return count > 0 && index < static_cast<unsigned>(count); }
// True when all three corner indices name vertices of an array of vertexCount positions.
inline bool CornersBelow(const unsigned* corners, int vertexCount) {
  return IndexBelow(corners[0], vertexCount) && IndexBelow(corners[1], vertexCount) &&
         IndexBelow(corners[2], vertexCount);
}

// ---- Normal arithmetic shared by the model kinds ------------------------------------------

// Normal of the face (a, b, c): (a - c) x (b - c), divided by its length unless that is
// exactly 0 (a degenerate face keeps the zero vector). Carried in double, stored as floats.
inline ztVector3D UnitFaceNormal(const ztVector3D& a, const ztVector3D& b, const ztVector3D& c) {
  const double e1x = static_cast<double>(a.x) - c.x, e1y = static_cast<double>(a.y) - c.y,
               e1z = static_cast<double>(a.z) - c.z;
  const double e2x = static_cast<double>(b.x) - c.x, e2y = static_cast<double>(b.y) - c.y,
               e2z = static_cast<double>(b.z) - c.z;
  const double nx = e1y * e2z - e1z * e2y, ny = e1z * e2x - e1x * e2z, nz = e1x * e2y - e1y * e2x;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length == 0.0) return ztVector3D{0.0f, 0.0f, 0.0f};
  return ztVector3D{static_cast<float>(nx / length), static_cast<float>(ny / length),
                    static_cast<float>(nz / length)};
}

// Multiplies v by the normal scale unless that is exactly 1 (ztNormalParamsD.scale).
inline void ApplyNormalScale(ztVector3D* v, float scale) {
  if (scale == 1.0f) return;
  v->x *= scale;
  v->y *= scale;
  v->z *= scale;
}

// Divides v by its length unless that is exactly 0, then applies the normal scale.
inline void NormaliseAndScale(ztVector3D* v, float scale) {
  const double x = v->x, y = v->y, z = v->z;
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length != 0.0) *v = ztVector3D{static_cast<float>(x / length), static_cast<float>(y / length),
                                     static_cast<float>(z / length)};
  ApplyNormalScale(v, scale);
}

// ---- Arrays shared by meshes and strips ---------------------------------------------------

// Frees the six arrays that meshes and strips both own, in the order texture coordinates,
// colours, vertex normals, positions, faces, face normals, and clears each pointer.
template <class Record>
void FreeTriangleArrays(Record* r) {
  FreeAndClear(r->texCoords);
  FreeAndClear(r->colours);
  FreeAndClear(r->vertexNormals);
  FreeAndClear(r->vertices);
  FreeAndClear(r->faces);
  FreeAndClear(r->faceNormals);
}

// ---- Normal and conversion parameters -----------------------------------------------------

// Writes the normal-parameter defaults: scale 1.0, reserved 0, smooth angle 60 degrees.
void InitNormalParams(ztNormalParamsD* p);
// Copies scale, the reserved word and the smooth angle.
void CopyNormalParams(ztNormalParamsD* to, const ztNormalParamsD* from);
// Writes the conversion defaults: reserved and options 0xFFFF, no results, status 0.
void InitConvertParams(ztConvertParamsD* p);

// ---- Indexed meshes (type 100100) ---------------------------------------------------------

// Type defaults of a mesh after zero-fill and header.
void TrianglesDefaults(void* rec);
// Deletes a mesh's buffer objects (skipped without a context) and frees its six arrays.
void TrianglesRelease(void* rec);
// Replaces the mesh's face normals: unit e1 x e2 per face (zero when degenerate or damaged),
// times normalParams.scale when it is not 1. Left null when the allocation fails.
void TrianglesFaceNormals(ztTrianglesD* mesh);
// Replaces the mesh's face and vertex normals: per vertex the normalised sum of the normals
// of its faces, times scale when not 1; unused vertices get (0, 0, 0). Kind 100's vertex
// normals for the hierarchy walk.
void TrianglesVertexNormals(ztTrianglesD* mesh);
// Kind 100's bounding: fills bounds from the positions (nothing for an empty mesh).
void TrianglesBounds(const ztTrianglesD* mesh, ztBoundsD* bounds);
// Kind 100's real move: adds offset to every position. Normals and buffers are untouched.
void TrianglesRealMove(ztTrianglesD* mesh, const ztVector3D* offset);
// Kind 100's real scale: multiplies every position componentwise by factors.
void TrianglesRealScale(ztTrianglesD* mesh, const ztVector3D* factors);
// The state of one side of a pass from its flags, shared by the mesh and independent-triangle
// renderers: wire (line mode, the pass's line width), points (the pass's point size), two-sided
// (culling off, two-sided lighting) and, for the back side, clockwise front faces. Returns the
// immediate-mode primitive (GL_POINTS with points, else GL_TRIANGLES). EndPassSide restores
// the engine's defaults: counter-clockwise, culling on, one-sided, fill, width and size 1.
unsigned BeginPassSide(const ztOsrD* pass, unsigned sideFlags, bool back);
void EndPassSide(unsigned sideFlags, bool back);
// The material a model is drawn with: its own, else the controller's current one; null when
// that is missing or has no passes.
const ztMaterialD* MaterialToDraw(const ztModelNodeD* model, const ztZentraControlerD* c);
// True when the render flags (ZT_RENDER_AS_BOX, ZT_RENDER_AS_TEXTURED_BOX) or the first
// pass's frontFlags (ZT_PASS_BOX, ZT_PASS_TEXTURED_BOX) ask for the bounding box.
bool DrawAsBox(const ztMaterialD* m, unsigned flags);
// Calls draw(pass, context) for every enabled pass of m in list order, at most passes.count
// of them, with GL_BLEND enabled from the second pass and disabled after the last unless the
// frame is drawing its blended pass (which owns the blend state then).
void DrawEveryPass(const ztMaterialD* m, const ztZentraControlerD* c, void (*draw)(ztOsrD* pass, const void* context),
                   const void* context);
// Kind 100's render callback: every pass of the node's material (else the controller's
// current one), back side then front side, from buffer objects when the driver has them
// (uploaded by TrianglesUpload), else from client arrays; flat sides in immediate mode. Each
// drawn side adds faceCount faces, vertexCount vertices and, with texture coordinates,
// vertexCount x units texture vertices to the current world's statistics. The bounding box
// under the box render flags or the first pass's box flags. After it no buffer object is bound
// and texture unit 0 is the active and client-active unit.
void TrianglesRender(ztModelNodeD* model, unsigned flags);
// Re-creates the mesh's five buffer objects when the node's buffersStale is above 0 or the
// mesh has no vertex buffer yet; a mesh that cannot be drawn keeps none and stays stale.
void TrianglesUpload(ztModelNodeD* model);
// Kind 100's selection drawing for picking: the bounding box under the box render flags,
// else the positions from client memory as indexed triangles (points without faces).
void TrianglesSelection(ztModelNodeD* model, unsigned flags);

// ---- Static batches (type 100900, model kind 1200) ----------------------------------------

// Deletes a batch's merged meshes and frees its arrays; a batch node deleted while still
// among its object's models first leaves them and gives the originals their drawFlagA back.
void BatchRelease(void* rec);
// True when the database's object list holds the object (pointers compared only).
bool DatabaseHoldsObject(const ztDataBaseD* db, const ztObjectNodeD* object);
// True when the batched object was in the batch's database at the build and still is there.
bool BatchObjectHeld(const ztBatchD* batch);
// True when the batch may read its object (kept outside the database, or still held by it).
bool BatchObjectReadable(const ztBatchD* batch);
// The batch's half of that: the node leaves its object (while the batch's database holds the
// object) and the originals still below it get their drawFlagA back.
void BatchLeaveObject(ztBatchD* batch);
// Kind 1200's bounding: the union of the boxes of the originals still below the batched
// object and the mean of their centres (the object's bounds stay as they were).
void BatchBounds(const ztBatchD* batch, ztBoundsD* bounds);
// Orders model pointers by address (qsort and bsearch).
int CompareModels(const void* a, const void* b);
// The index of a model among the batch's originals (address order), -1 when it hides none such.
int BatchOriginalIndex(const ztBatchD* batch, const ztModelNodeD* model);

// ---- Mesh arrays shared by the full and the single-pass renderers -------------------------

// What drawing a mesh from arrays uses: the pass whose textures take coordinates, its units in
// use (at most the card's), whether vertex colours are in use, and whether the arrays are read
// from the mesh's buffer objects (else from client memory).
struct MeshArrays {
  ztTrianglesD* mesh;
  ztOsrD* pass;
  const ztZentraControlerD* controller;
  int units;
  bool colours;
  bool buffers;
};
// The mesh of a kind-100 model that has something to draw: counts above 0, positions, and
// arrays whose byte sizes fit one block; else null.
ztTrianglesD* DrawableMesh(ztModelNodeD* model);
// True when every index of the mesh's faces is below vertexCount (true without faces).
bool IndicesInRange(const ztTrianglesD* mesh);
// Enables and points the texture-coordinate (per unit taking coordinates), colour, normal and
// position arrays; on the buffer-object path an array without a buffer is left out.
void EnableMeshArrays(const MeshArrays& d);
// Issues times indexed triangle draws of the faces; nothing without faces (or index buffer).
void DrawMeshFaces(const MeshArrays& d, int times);
// Disables what EnableMeshArrays enabled, selects unit 0 as the active and client-active unit
// and, on the buffer-object path, binds buffer 0 to both targets.
void DisableMeshArrays(const MeshArrays& d);
// Adds faceCount faces, vertexCount vertices and (when asked, with texture coordinates)
// vertexCount x units texture vertices to the current world's statistics, held at INT_MAX.
void CountMeshDraw(const ztZentraControlerD* c, const ztTrianglesD* mesh, int units, bool textureVertices);

// ---- Group faces and independent triangles (type 100200) ----------------------------------

// count group faces in one block, zeroed when initialise is non-zero; null for count < 1.
ztGroupFaceD* NewGroupFaces(int count, int initialise);
// Frees a group's index array, then the group; null is ignored.
void DestroyGroupFace(ztGroupFaceD* group);
// Destroys every group of a list, then frees the head (freeHead) or zeroes it; null is ignored.
void DestroyGroupFaceList(ztGroupFaceListD* list, bool freeHead);
// Writes the new-face values into count faces: zero, corner red and u unset (-2.0).
void InitIndepFaces(ztIndepFaceD* faces, int count);
// count faces, initialised as new faces when initialise is non-zero; null for count < 1.
ztIndepFaceD* NewIndepFaces(int count, int initialise);
// Type defaults of an independent-triangle record after zero-fill and header.
void TrianglesIndepDefaults(void* rec);
// Destroys the group list (head zeroed), frees the faces, then the positions.
void TrianglesIndepRelease(void* rec);
// True when the group-face entry names a face of the record (false for null record).
bool GroupFaceEntryValid(const ztTrianglesIndepD* r, unsigned faceIndex);
// Recomputes one face's normal: unit e1 x e2 (zero when degenerate), times scale when not 1.
// A damaged face (a corner at or beyond vertexCount) reads no position: its face and corner
// normals are cleared and false is returned.
inline bool IndepFaceNormal(const ztVector3D* vertices, int vertexCount, float scale, ztIndepFaceD* face) {
  if (!CornersBelow(face->corners, vertexCount)) {
    face->faceNormal = ztVector3D{0.0f, 0.0f, 0.0f};
    for (ztVector3D& n : face->cornerNormals) n = ztVector3D{0.0f, 0.0f, 0.0f};
    return false;
  }
  face->faceNormal = UnitFaceNormal(vertices[face->corners[0]], vertices[face->corners[1]], vertices[face->corners[2]]);
  ApplyNormalScale(&face->faceNormal, scale);
  return true;
}
// Recomputes every face normal as above. Nothing without positions or faces.
void TrianglesIndepFaceNormals(ztTrianglesIndepD* r);
// Recomputes face and corner normals, by crease angle when normalParams.smoothAngle is in
// [0, ZT_SMOOTH_ANGLE_MAX], else (below 0, above it, not a number) by plain averaging; corners normalised, times scale when not 1. On allocation
// failure every normal stays as it was. Kind 200's vertex normals for the hierarchy walk.
void TrianglesIndepCornerNormals(ztTrianglesIndepD* r);
// Face normals, then corner normals by plain averaging: every corner of a vertex gets the
// normalised (and scaled) sum of the face normals at that vertex. False, with nothing
// changed, when allocation fails.
bool AverageCornerNormals(ztTrianglesIndepD* r);
// Face normals, then corner normals by crease angle over a vertex-to-face adjacency: each
// corner gets the normalised (and scaled) sum of its face's normal and those of the other
// faces at its vertex that meet it at less than normalParams.smoothAngle degrees. False, with
// nothing changed, when allocation fails.
bool SmoothCornerNormals(ztTrianglesIndepD* r);
// Kind 200's bounding: fills bounds from the positions (nothing for an empty record).
void TrianglesIndepBounds(const ztTrianglesIndepD* r, ztBoundsD* bounds);
// Kind 200's real move: adds offset to every position. Normals are untouched.
void TrianglesIndepRealMove(ztTrianglesIndepD* r, const ztVector3D* offset);
// Kind 200's real scale: multiplies every position componentwise by factors.
void TrianglesIndepRealScale(ztTrianglesIndepD* r, const ztVector3D* factors);
// Kind 200's real rotate: turns every position by the rotation of angles (degrees, x, y, z).
void TrianglesIndepRealRotate(ztTrianglesIndepD* r, const ztVector3D* angles);
// Kind 200's render callback: with ZT_RENDER_AS_BOX or ZT_RENDER_AS_TEXTURED_BOX in flags the
// bounding box; otherwise each group face in list order with every pass of its material (else
// the node's, else the controller's current one), drawn only in the frame pass that matches
// its transparent field (blended pass: transparent non-zero). Per pass the back side
// (backFlags has ZT_PASS_BACK) and then the front side (frontFlags has ZT_PASS_FRONT), each
// adding its faces, 3 x faces vertices and, when coordinates are sent, 3 x faces x units
// texture vertices to the current world's frame statistics. Nothing without a controller, a
// record, positions or faces.
void TrianglesIndepRender(ztModelNodeD* model, unsigned flags);
// False when TrianglesIndepRender would send nothing for the model under the flags: no box
// drawing is asked for and no group face belongs to the flags' frame pass (nor has a material
// of several passes, whose blending is switched around its groups in the opaque pass).
bool TrianglesIndepDrawsInPass(const ztModelNodeD* model, unsigned flags);
// Kind 200's fetch ahead of drawing: the first group, and the faces and positions (their
// first 4 KB) when the model's transparent count says it has faces in the flags' frame pass.
void TrianglesIndepPrefetch(const ztModelNodeD* model, unsigned flags);
// Kind 200's selection drawing for picking: the bounding box under the box render flags,
// else the positions of every face in face order as one GL_TRIANGLES primitive; no group,
// material, normal or texture is used.
void TrianglesIndepSelection(ztModelNodeD* model, unsigned flags);

// ---- Vertex-to-face adjacency -------------------------------------------------------------

// For every vertex, the faces that use it, in face order (compressed rows): the faces of
// vertex v are faces[start[v]] to faces[start[v + 1] - 1]. A face whose two corners share a
// vertex is listed twice there; damaged faces are not listed.
struct VertexFaces {
  int vertexCount;   // vertices covered
  unsigned* start;   // vertexCount + 1 offsets into faces
  unsigned* faces;   // three entries per listed face
};

// Builds the adjacency of a record's faces; false (nothing held) when allocation fails.
bool BuildVertexFaces(const ztTrianglesIndepD* r, VertexFaces* out);
// Allocates an empty adjacency for vertexCount vertices and up to faceCount faces: zeroed
// offsets and room for three entries per face. False (nothing held) when allocation fails.
bool AllocateVertexFaces(int vertexCount, int faceCount, VertexFaces* out);
// First pass of a build: counts a face (in range) at its three vertices.
inline void CountVertexFaces(VertexFaces* adjacency, const unsigned* corners) {
  for (int k = 0; k < 3; ++k) adjacency->start[corners[k] + 1] += 1;
}
// Second pass of a build: turns the counts into offsets and lists every face of the record
// whose corners are in range at its three vertices, in face order.
void PlaceVertexFaces(VertexFaces* adjacency, const ztTrianglesIndepD* r);
// Frees the adjacency's arrays and clears it.
void FreeVertexFaces(VertexFaces* adjacency);

// ---- Positions (shared by kinds 100, 200 and 300) -----------------------------------------

// Bounds of count positions: minimum, maximum, largest maximum component, mean. Writes
// nothing for null arguments or count below 1.
void PositionsBounds(const ztVector3D* positions, int count, ztBoundsD* bounds);
// Adds offset to count positions; nothing for null arguments.
void MovePositions(ztVector3D* positions, int count, const ztVector3D* offset);
// Multiplies count positions componentwise by factors; nothing for null arguments.
void ScalePositions(ztVector3D* positions, int count, const ztVector3D* factors);
// Applies ztCreateRotationMatrix(angles) to count positions; nothing for null arguments.
void RotatePositions(ztVector3D* positions, int count, const ztVector3D* angles);
// Kind 300's bounding, shared with the mesh: from the strip's positions.
void TriangleStripBounds(const ztTriangleStripD* strip, ztBoundsD* bounds);
// Kind 300's real move, shared with the mesh.
void TriangleStripRealMove(ztTriangleStripD* strip, const ztVector3D* offset);
// Kind 300's real scale, shared with the mesh.
void TriangleStripRealScale(ztTriangleStripD* strip, const ztVector3D* factors);

// ---- Triangle strips (type 100300) --------------------------------------------------------

// The corners of strip face i in the order GL draws them in a GL_TRIANGLE_STRIP: (i, i + 1,
// i + 2) for even i, (i + 1, i, i + 2) for odd i, so that every face keeps the winding of the
// first. The faces array holds (i, i + 1, i + 2) for every face; readers that draw or convert
// separate triangles use this order, and turn the odd faces' normals (computed from the
// stored order) to the same side.
inline void StripFaceInDrawOrder(int i, unsigned corners[3]) {
  const unsigned first = static_cast<unsigned>(i);
  const bool odd = (i & 1) != 0;
  corners[0] = odd ? first + 1 : first;
  corners[1] = odd ? first : first + 1;
  corners[2] = first + 2;
}
// +1 for even strip faces, -1 for odd ones: the factor that turns a stored face normal to the
// side of the strip's front faces.
inline float StripFaceFrontSign(int i) { return (i & 1) != 0 ? -1.0f : 1.0f; }
// Type defaults of a strip after zero-fill and header.
void TriangleStripDefaults(void* rec);
// Frees a strip's six arrays.
void TriangleStripRelease(void* rec);
// Rebuilds the faces when the strip has at least three vertices: faceCount = vertexCount - 2,
// face i = (i, i + 1, i + 2). On allocation failure faces are null and faceCount is 0.
void TriangleStripBuildFaces(ztTriangleStripD* strip);
// Rebuilds the faces, then the face normals: unit (a - c) x (b - c), zero when degenerate,
// alternating sides along the strip; normalParams.scale is not applied. Null on failure.
void TriangleStripFaceNormals(ztTriangleStripD* strip);
// Face normals, then per vertex the normalised sum of its faces' normals, each turned to the
// front side (StripFaceFrontSign), so that a flat strip gets one normal throughout; the scale
// is not applied. Kind 300's vertex normals for the hierarchy walk. Null on allocation failure.
void TriangleStripVertexNormals(ztTriangleStripD* strip);
// Kind 300's render callback: every pass of the node's material (else the controller's
// current one), back side (clockwise) then front side, one GL_TRIANGLE_STRIP from client
// arrays (0x20 filled, 0x40 as lines, 0x80 points) or, flat, separate triangles with one face
// normal each, in the strip's draw order (StripFaceInDrawOrder). The bounding box under the box render flags or the first pass's box flags. No
// frame statistics. Afterwards no client array is enabled, no array buffer is bound and
// texture unit 0 is the active and client-active unit.
void TriangleStripRender(ztModelNodeD* model, unsigned flags);
// Kind 300's selection drawing for picking: the bounding box under the box render flags, else
// the positions from client memory as one strip (points without faces); it enables and
// disables the vertex array itself.
void TriangleStripSelection(ztModelNodeD* model, unsigned flags);

// ---- Patch models (type 100500) -----------------------------------------------------------

// Frees a patch mesh's five arrays, then the mesh; null is ignored.
void DestroyPatchMesh(ztPatchMeshD* mesh);
// Frees a Bezier patch set's four arrays, then the set; null is ignored.
void DestroyBezierPatchSet(ztBezierPatchSetD* set);
// Type defaults of a patch model after zero-fill and header.
void PatchModelDefaults(void* rec);
// Frees the patch mesh, the three triangle forms, the Bezier set and the reserved block.
void PatchModelRelease(void* rec);
// Largest step count a patch mesh is tessellated at; larger ones (and negative ones) are refused.
inline constexpr int kMaxPatchSteps = ZT_PATCH_MAX_STEPS;
// Largest evaluator grid a Bezier patch set is drawn with; larger grids draw nothing.
inline constexpr int kMaxBezierGridSteps = ZT_BEZIER_MAX_GRID_STEPS;
// Tessellates a patch mesh at its step count into new independent triangles without group
// faces or normals (patch_tessellate.cpp): corner vertices, then the inner points of every
// open edge (shared by the patches on that edge), then every patch's inner points; faces with
// two equal corners (collapsed edges) are left out. Null, with nothing allocated, for a mesh
// with no patches, a negative count, a missing array, an edge, handle, interior or patch
// index out of range, or a step count below 0 or above kMaxPatchSteps (or an output that
// does not fit the allocator); null, with nothing kept, when an allocation fails.
ztTrianglesIndepD* TessellatePatchMesh(const ztPatchMeshD* mesh);
// Kind 700's render callback: the first triangle form present (strip, mesh, independent)
// through its kind's renderer on a local model node, else the Bezier set with the evaluators.
void PatchModelRender(ztModelNodeD* model, unsigned flags);
// Kind 700's selection drawing: the bounding box under the box render flags, else the first
// triangle form through its kind's selection drawing, else the Bezier set's filled surface.
void PatchModelSelection(ztModelNodeD* model, unsigned flags);

}  // namespace orvex
