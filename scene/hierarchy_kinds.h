// hierarchy_kinds.h - the model-kind table of the hierarchy operations: one entry per model
// kind says what bounding, vertex normals, real move, scale and rotate do to that kind's
// content, and which record type the model owns for it. A null operation means the kind
// accepts the operation and nothing changes.
#pragma once

#include "core/core.h"

namespace orvex {

// What the hierarchy operations do to the content of one model kind.
struct ModelKindOps {
  int kind;         // model kind (ZT_MODEL_...)
  int contentType;  // type code of the content the model owns and releases, 0 for none
  void (*bounds)(void* content, ztBoundsD* bounds);               // fills the model's bounds
  void (*vertexNormals)(void* content);                           // recomputes the normals
  void (*move)(void* content, const ztVector3D* offset);          // adds offset to every position
  void (*scale)(void* content, const ztVector3D* factors);        // scales every position
  void (*rotate)(void* content, const ztVector3D* anglesDegrees); // rotates every position
};

// The table entry of a model kind, or null for a kind with no entry (1100, 1300, host, ...).
const ModelKindOps* FindModelKindOps(int kind);

}  // namespace orvex
