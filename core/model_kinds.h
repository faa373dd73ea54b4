// model_kinds.h - the model-kind table: for every model kind, in one entry, what attaching
// its content installs, which record the model owns and releases for it, and what bounding,
// vertex normals, real move, scale and rotate, the blended-content count, the pass choice and
// the selection drawing do. A null operation means the kind accepts the operation and nothing
// changes (a null count: the model counts its material's transparent flag).
//
// Each kind defines its entry in its own source file (geometry/ and effects/); the lookup in
// core/model_kinds.cpp lists them all. A new kind is one entry in its source and one line in
// that list.
#pragma once

#include "core/core.h"

#include <climits>

namespace orvex {

// What the library does with the content of one model kind.
struct ModelKindEntry {
  int kind = 0;               // model kind (ZT_MODEL_...)
  int contentType = 0;        // record type that linking attaches as this kind, 0 for none
  bool ownsContent = false;   // the model node deletes its content by contentType
  bool passPerItem = false;   // the content chooses per face or per item which frame pass draws it
  // The render callback may find side and blend state left set by the model drawn before it
  // in a walk, and may leave its own set (render/walk_state.cpp); other callbacks get the
  // engine's defaults.
  bool leavesWalkState = false;
  // Render callback that attaching installs (null: the kind is never attached).
  ztModelCallbackD render = nullptr;
  // Selection drawing for picking (null: none yet).
  ztModelCallbackD selection = nullptr;
  // False when the kind's own render callback would make no GL call for the model under the
  // render flags (nothing of its content belongs to the frame pass the flags name), so that the
  // walk can skip the model's placement too (null: the model is always entered).
  bool (*drawsInPass)(const ztModelNodeD* model, unsigned renderFlags) = nullptr;
  // Starts fetching into the cache what the render callback will read of the model's content
  // under the render flags; the model node and its content record are in the cache already
  // (null: nothing ahead of the drawing).
  void (*prefetch)(const ztModelNodeD* model, unsigned renderFlags) = nullptr;
  // Fills the model's bounds.
  void (*bounds)(void* content, ztBoundsD* bounds) = nullptr;
  // Recomputes the normals.
  void (*vertexNormals)(void* content) = nullptr;
  // Adds offset to every position.
  void (*move)(void* content, const ztVector3D* offset) = nullptr;
  // Multiplies every position componentwise by factors.
  void (*scale)(void* content, const ztVector3D* factors) = nullptr;
  // Turns every position by the rotation of the angles (degrees, x, y, z).
  void (*rotate)(void* content, const ztVector3D* anglesDegrees) = nullptr;
  // Blended items of the content (null content allowed) given the transparent flag of the
  // model's material; also refreshes per-item flags the pass choice reads. countObject is the
  // counting walk, for content that draws object nodes of its own (it writes their counts).
  int (*countBlended)(void* content, int materialFlag, void (*countObject)(ztObjectNodeD* object)) = nullptr;
};

// ---- Adapters: an entry names a kind's typed operation, the content cast to its record ----

// Bounding of a kind whose record type is Record.
template <class Record, void (*Op)(const Record*, ztBoundsD*)>
void BoundsOf(void* content, ztBoundsD* bounds) {
  Op(static_cast<const Record*>(content), bounds);
}
// An operation on the content alone (the normals).
template <class Record, void (*Op)(Record*)>
void ContentOp(void* content) {
  Op(static_cast<Record*>(content));
}
// An operation with one vector (real move, scale, rotate).
template <class Record, void (*Op)(Record*, const ztVector3D*)>
void VectorOp(void* content, const ztVector3D* v) {
  Op(static_cast<Record*>(content), v);
}

// total + n, held within the int range: a blended count only tells whether blended content
// exists, and counts summed over a cycle of links (or set by a host callback) must not overflow.
inline int AddCount(int total, int n) {
  const long long sum = static_cast<long long>(total) + n;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

// The entry of a model kind, or null for a value that is no model kind.
const ModelKindEntry* FindModelKind(int kind);
// The entry whose content is attached from records of type contentType, or null.
const ModelKindEntry* FindModelKindByContent(int contentType);
// Number of entries and the entry at index i (0 <= i < count), for walks over the table.
int ModelKindCount();
const ModelKindEntry* ModelKindAt(int index);

// Fills a model's geometry slot with kind, content and the kind's render callback, making a
// fresh record of the kind's content type when content is null. Returns the content; null
// for a null model, a kind without content, or when the fresh record cannot be made (-120
// reported, the slot keeps what it held). The old content is not freed;
// the model's buffers are marked stale so that the new content is uploaded again.
void* AttachModelContent(ztModelNodeD* model, void* content, int kind);
// Deletes content by the record type that its model kind owns, as a model's destructor does;
// kinds that own nothing (1100, 1300, host content, ...) and null content are left alone.
void ReleaseModelContent(int kind, void* content);

}  // namespace orvex
