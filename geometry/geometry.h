// geometry.h - internal interface of the geometry models: the per-kind record initialisers and
// destructors the type table uses, the group-face and face-array helpers, normal and
// conversion parameter defaults, and the attach functions of the kinds without an exported
// one (strips, patch models).
#pragma once

#include "core/core.h"

namespace orvex {

// ---- Model bodies -------------------------------------------------------------------------

// Fills a model's geometry slot: kind, content and render callback. The old content is not freed.
void SetGeometrySlot(ztModelNodeD* model, int kind, void* content, ztModelCallbackD render);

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

// ---- Triangle strips (type 100300) --------------------------------------------------------

// Attaches a strip (a new one when null) to a model node as kind 300; null for a null model.
ztTriangleStripD* AttachTriangleStrip(ztModelNodeD* model, ztTriangleStripD* strip);
// Type defaults of a strip after zero-fill and header.
void TriangleStripDefaults(void* rec);
// Frees a strip's six arrays.
void TriangleStripRelease(void* rec);

// ---- Patch models (type 100500) -----------------------------------------------------------

// Attaches a patch model (a new one when null) to a model node as kind 700; null for a null model.
ztPatchModelD* AttachPatchModel(ztModelNodeD* model, ztPatchModelD* patches);
// Frees a patch mesh's five arrays, then the mesh; null is ignored.
void DestroyPatchMesh(ztPatchMeshD* mesh);
// Frees a Bezier patch set's four arrays, then the set; null is ignored.
void DestroyBezierPatchSet(ztBezierPatchSetD* set);
// Type defaults of a patch model after zero-fill and header.
void PatchModelDefaults(void* rec);
// Frees the patch mesh, the three triangle forms, the Bezier set and the reserved block.
void PatchModelRelease(void* rec);

}  // namespace orvex
