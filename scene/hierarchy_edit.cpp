// hierarchy_edit.cpp - operations that change the geometry below a node rather than its
// transform: vertex normals, real move, scale, rotate and centre. The World, SceneNode and
// ObjectNode forms walk down (world: scenes; scene: objects; object: child objects, then
// models; every list in order) and hand each model to the leaf of its kind. Transforms and
// bounds are left as they are; a model whose geometry changed has its buffers marked stale.
#include "scene/scene.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"

namespace {

// One model-level operation with its vector argument (unused by the normals).
using ModelVisit = void (*)(ztModelNodeD* m, const ztVector3D* v);

// ---- Walks --------------------------------------------------------------------------------

orvex::HierarchyWalk g_walk;  // the models under a node, children's subtrees first

// Visits every model under a world, a scene or an object with its vector argument.
template <class Node>
void Walk(Node* node, ModelVisit visit, const ztVector3D* v) {
  g_walk.Models(node, [&](ztModelNodeD* m) { visit(m, v); });
}

// ---- Model leaves -------------------------------------------------------------------------

// The kind's entry when the model has content to work on.
const orvex::ModelKindEntry* OpsOf(const ztModelNodeD* m) {
  if (m->content == nullptr) return nullptr;
  return orvex::FindModelKind(m->modelKind);
}

// The content operation of a model's kind that changes its positions or normals.
using ContentOp = void (*)(void* content, const ztVector3D* v);

// Runs one content operation on a model and marks the model's buffers stale, so that the
// next buffer-object draw uploads the changed arrays instead of drawing the old ones.
void ChangeGeometry(ztModelNodeD* m, ContentOp op, const ztVector3D* v) {
  if (op == nullptr) return;
  op(m->content, v);
  m->body.buffersStale = 1;
}

// Vertex normals of one model.
void NormalsLeaf(ztModelNodeD* m, const ztVector3D*) {
  const orvex::ModelKindEntry* ops = OpsOf(m);
  if (ops == nullptr || ops->vertexNormals == nullptr) return;
  ops->vertexNormals(m->content);
  m->body.buffersStale = 1;
}

// Real move of one model.
void MoveLeaf(ztModelNodeD* m, const ztVector3D* offset) {
  const orvex::ModelKindEntry* ops = OpsOf(m);
  if (ops != nullptr) ChangeGeometry(m, ops->move, offset);
}

// Real scale of one model.
void ScaleLeaf(ztModelNodeD* m, const ztVector3D* factors) {
  const orvex::ModelKindEntry* ops = OpsOf(m);
  if (ops != nullptr) ChangeGeometry(m, ops->scale, factors);
}

// Real rotate of one model.
void RotateLeaf(ztModelNodeD* m, const ztVector3D* angles) {
  const orvex::ModelKindEntry* ops = OpsOf(m);
  if (ops != nullptr) ChangeGeometry(m, ops->rotate, angles);
}

// The offset that takes a bounds record's centre to the origin.
ztVector3D CentreOffset(const ztBoundsD* bounds) {
  return ztVector3D{-bounds->center.x, -bounds->center.y, -bounds->center.z};
}

}  // namespace

namespace orvex {

// The scene step of the world's real scale.
void RealScaleSceneNode(ztSceneNodeD* scene, const ztVector3D* factors) {
  if (scene == nullptr || factors == nullptr) return;
  Walk(scene, ScaleLeaf, factors);
}

}  // namespace orvex

// ---- Exported functions: vertex normals ---------------------------------------------------

// Every model under a world.
ZT_API void ztComputeVertexNormalWorld(ztWorldD* w) {
  if (w != nullptr) Walk(w, NormalsLeaf, nullptr);
}

// Every model under a scene node.
ZT_API void ztComputeVertexNormalSceneNode(ztSceneNodeD* s) {
  if (s != nullptr) Walk(s, NormalsLeaf, nullptr);
}

// Every model under an object node.
ZT_API void ztComputeVertexNormalObjectNode(ztObjectNodeD* o) {
  if (o != nullptr) Walk(o, NormalsLeaf, nullptr);
}

// One model, by its kind.
ZT_API void ztComputeVertexNormalModelNode(ztModelNodeD* m) {
  if (m != nullptr) NormalsLeaf(m, nullptr);
}

// ---- Exported functions: real move --------------------------------------------------------

// Every position under a world.
ZT_API void ztRealMoveWorld(ztWorldD* w, const ztVector3D* offset) {
  if (w != nullptr && offset != nullptr) Walk(w, MoveLeaf, offset);
}

// Every position under a scene node.
ZT_API void ztRealMoveSceneNode(ztSceneNodeD* s, const ztVector3D* offset) {
  if (s != nullptr && offset != nullptr) Walk(s, MoveLeaf, offset);
}

// Every position under an object node.
ZT_API void ztRealMoveObjectNode(ztObjectNodeD* o, const ztVector3D* offset) {
  if (o != nullptr && offset != nullptr) Walk(o, MoveLeaf, offset);
}

// Every position of a model.
ZT_API void ztRealMoveModelNode(ztModelNodeD* m, const ztVector3D* offset) {
  if (m != nullptr && offset != nullptr) MoveLeaf(m, offset);
}

// ---- Exported functions: real scale -------------------------------------------------------

// Every position under a world, scene by scene.
ZT_API void ztRealScaleWorld(ztWorldD* w, const ztVector3D* factors) {
  if (w == nullptr || factors == nullptr) return;
  orvex::ForEachScene(w, [&](ztSceneNodeD* s) { orvex::RealScaleSceneNode(s, factors); });
}

// Every position under an object node.
ZT_API void ztRealScaleObjectNode(ztObjectNodeD* o, const ztVector3D* factors) {
  if (o != nullptr && factors != nullptr) Walk(o, ScaleLeaf, factors);
}

// Every position of a model.
ZT_API void ztRealScaleModelNode(ztModelNodeD* m, const ztVector3D* factors) {
  if (m != nullptr && factors != nullptr) ScaleLeaf(m, factors);
}

// ---- Exported functions: real rotate ------------------------------------------------------

// The geometry under a world.
ZT_API void ztRealRotateWorld(ztWorldD* w, const ztVector3D* angles) {
  if (w != nullptr && angles != nullptr) Walk(w, RotateLeaf, angles);
}

// The geometry under a scene node.
ZT_API void ztRealRotateSceneNode(ztSceneNodeD* s, const ztVector3D* angles) {
  if (s != nullptr && angles != nullptr) Walk(s, RotateLeaf, angles);
}

// The geometry under an object node.
ZT_API void ztRealRotateObjectNode(ztObjectNodeD* o, const ztVector3D* angles) {
  if (o != nullptr && angles != nullptr) Walk(o, RotateLeaf, angles);
}

// The geometry of a model.
ZT_API void ztRealRotateModelNode(ztModelNodeD* m, const ztVector3D* angles) {
  if (m != nullptr && angles != nullptr) RotateLeaf(m, angles);
}

// ---- Exported functions: real centre ------------------------------------------------------

// Moves by minus the world's centre.
ZT_API void ztRealCenterWorld(ztWorldD* w) {
  if (w == nullptr) return;
  ztVector3D offset = CentreOffset(&w->bounds);
  ztRealMoveWorld(w, &offset);
}

// Moves by minus the scene's centre.
ZT_API void ztRealCenterSceneNode(ztSceneNodeD* s) {
  if (s == nullptr) return;
  ztVector3D offset = CentreOffset(&s->body.bounds);
  ztRealMoveSceneNode(s, &offset);
}

// Moves by minus the object's centre.
ZT_API void ztRealCenterObjectNode(ztObjectNodeD* o) {
  if (o == nullptr) return;
  ztVector3D offset = CentreOffset(&o->body.bounds);
  ztRealMoveObjectNode(o, &offset);
}

// Moves by minus the model's centre.
ZT_API void ztRealCenterModelNode(ztModelNodeD* m) {
  if (m == nullptr) return;
  ztVector3D offset = CentreOffset(&m->body.bounds);
  ztRealMoveModelNode(m, &offset);
}
