// load3ds_pose.cpp - the keyframer's frame 0 applied to a loaded 3DS scene: one object node per
// keyframer node that places a mesh (or a dummy, or that is the parent of one), linked as the
// keyframer's hierarchy says, each with a transform of its frame-0 position, rotation and
// scale; the meshes are moved from the file's world space into their node's space (the mesh
// matrix of their object and the node's pivot undone). Relies on the keyframer records
// (load3ds_keyframer.cpp), the mesh placements noted by the object loop, and the node links.
//
// The placement of a mesh vertex v is then the 3DS keyframer's: the parents' matrices, times
// T(position) * R(rotation) * S(scale), times T(-pivot), times the inverse of the mesh matrix,
// applied to v as stored. A 3DS rotation key is an angle and an axis; the rotation it stands
// for turns by minus that angle about the axis (right-handed), and each key is relative to the
// one before it. Camera, light and target nodes place only by their position.
//
// What is left as loaded: a mesh whose object has no keyframer node keeps its stored world
// coordinates under the parent; a mesh object without a whole mesh matrix counts as placed by
// the identity, and so does one whose matrix cannot be inverted. Copies for instances are
// bounded by a budget of 16 MiB and 64 bytes per byte of the file; later instances get no mesh.
#include "io/load3ds_internal.h"

#include "core/core.h"
#include "core/list.h"
#include "geometry/geometry.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace orvex::load3ds {
namespace {

// ---- Affine arithmetic (double precision) -------------------------------------------------

// Rows r = 0..2 of a 3x4 affine matrix: m[r][0..2] the linear part, m[r][3] the translation.
struct Affine {
  double m[3][4];
};

// The identity.
Affine IdentityAffine() {
  Affine a{};
  for (int r = 0; r < 3; ++r) a.m[r][r] = 1.0;
  return a;
}

// a * b: b applied first.
Affine Multiply(const Affine& a, const Affine& b) {
  Affine out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      double v = c == 3 ? a.m[r][3] : 0.0;
      for (int k = 0; k < 3; ++k) v += a.m[r][k] * b.m[k][c];
      out.m[r][c] = v;
    }
  }
  return out;
}

// The inverse of a; false (out untouched) when its linear part is singular or not finite.
bool Invert(const Affine& a, Affine* out) {
  const double(*m)[4] = a.m;
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double s = 1.0 / det;
  Affine inv{};
  inv.m[0][0] = c00 * s;
  inv.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * s;
  inv.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * s;
  inv.m[1][0] = c01 * s;
  inv.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * s;
  inv.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * s;
  inv.m[2][0] = c02 * s;
  inv.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * s;
  inv.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * s;
  for (int r = 0; r < 3; ++r) {
    inv.m[r][3] = -(inv.m[r][0] * m[0][3] + inv.m[r][1] * m[1][3] + inv.m[r][2] * m[2][3]);
  }
  for (const auto& row : inv.m) {
    for (double v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  *out = inv;
  return true;
}

// A translation.
Affine Translation(double x, double y, double z) {
  Affine a = IdentityAffine();
  a.m[0][3] = x;
  a.m[1][3] = y;
  a.m[2][3] = z;
  return a;
}

// The rotation of a unit quaternion (x, y, z, w).
Affine RotationOf(const Quaternion& q) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  Affine a = IdentityAffine();
  a.m[0][0] = 1 - 2 * (y * y + z * z);
  a.m[0][1] = 2 * (x * y - z * w);
  a.m[0][2] = 2 * (x * z + y * w);
  a.m[1][0] = 2 * (x * y + z * w);
  a.m[1][1] = 1 - 2 * (x * x + z * z);
  a.m[1][2] = 2 * (y * z - x * w);
  a.m[2][0] = 2 * (x * z - y * w);
  a.m[2][1] = 2 * (y * z + x * w);
  a.m[2][2] = 1 - 2 * (x * x + y * y);
  return a;
}

}  // namespace

// ---- Rotations ----------------------------------------------------------------------------

// The rotation a stored key stands for: minus its angle about its axis. A zero or non-finite
// axis or angle is no rotation.
Quaternion KeyRotation(const float value[4]) {
  const double angle = value[0];
  const double ax = value[1], ay = value[2], az = value[3];
  const double length = std::sqrt(ax * ax + ay * ay + az * az);
  if (!std::isfinite(angle) || !std::isfinite(length) || length == 0.0) return Quaternion{0, 0, 0, 1};
  const double s = std::sin(-0.5 * angle) / length;
  return Quaternion{ax * s, ay * s, az * s, std::cos(-0.5 * angle)};
}

// a * b: b applied first.
Quaternion Compose(const Quaternion& a, const Quaternion& b) {
  return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The angles (degrees) of ztTransformD's Rz * Ry * Rx for a rotation; at the poles (y at
// +-90 degrees) z is taken as 0.
ztVector3D EulerDegrees(const Quaternion& q) {
  const Affine r = RotationOf(q);
  const double sy = -r.m[2][0];
  double x, y, z;
  if (std::fabs(sy) < 0.9999999) {
    y = std::asin(sy);
    x = std::atan2(r.m[2][1], r.m[2][2]);
    z = std::atan2(r.m[1][0], r.m[0][0]);
  } else {
    y = sy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    x = std::atan2(-r.m[1][2], r.m[1][1]);
    z = 0.0;
  }
  const double k = 180.0 / std::numbers::pi;
  return ztVector3D{static_cast<float>(x * k), static_cast<float>(y * k), static_cast<float>(z * k)};
}

// ---- Frame 0 ------------------------------------------------------------------------------

// The value of a three-float track at frame 0: its first key's (a track holds its first value
// before its first key), else the fallback.
ztVector3D FirstValue(const Track& t, ztVector3D fallback) {
  if (t.count <= 0) return fallback;
  return ztVector3D{t.keys[0].value[0], t.keys[0].value[1], t.keys[0].value[2]};
}

// A node's placement at frame 0 as a transform; camera, light and target nodes keep only
// their position.
ztTransformD FramePose(const KeyframerNode& n) {
  ztTransformD t;
  t.translation = FirstValue(n.position, ztVector3D{0, 0, 0});
  t.rotation = ztVector3D{0, 0, 0};
  t.scale = ztVector3D{1, 1, 1};
  if (n.kind != NodeKind::kObject) return t;
  if (n.rotation.count > 0) t.rotation = EulerDegrees(KeyRotation(n.rotation.keys[0].value));
  t.scale = FirstValue(n.scale, ztVector3D{1, 1, 1});
  return t;
}

namespace {

// The mesh matrix of a placement as an affine matrix (identity without one).
Affine MeshMatrixOf(const MeshPlacement& p) {
  Affine a = IdentityAffine();
  if (!p.hasMatrix) return a;
  for (int axis = 0; axis < 4; ++axis) {
    for (int r = 0; r < 3; ++r) a.m[r][axis] = p.matrix[axis * 3 + r];
  }
  return a;
}

// Moves a mesh's positions by a: v := a * v, carried in double, stored as floats.
void MoveVertices(ztTrianglesIndepD* mesh, const Affine& a) {
  const int n = orvex::CountOrZero(mesh->vertexCount);
  for (int i = 0; i < n; ++i) {
    ztVector3D& v = mesh->vertices[i];
    const double x = v.x, y = v.y, z = v.z;
    v.x = static_cast<float>(a.m[0][0] * x + a.m[0][1] * y + a.m[0][2] * z + a.m[0][3]);
    v.y = static_cast<float>(a.m[1][0] * x + a.m[1][1] * y + a.m[1][2] * z + a.m[1][3]);
    v.z = static_cast<float>(a.m[2][0] * x + a.m[2][1] * y + a.m[2][2] * z + a.m[2][3]);
  }
}

// A copy of a mesh (positions, faces, group faces), owned by the caller; null when it cannot
// be made whole.
ztTrianglesIndepD* CopyMesh(const ztTrianglesIndepD* from) {
  ztTrianglesIndepD* to = static_cast<ztTrianglesIndepD*>(CreateOwned(ZT_TYPE_TRIANGLES_INDEP));
  if (to == nullptr) return nullptr;
  const int vertices = orvex::CountOrZero(from->vertexCount);
  const int faces = orvex::CountOrZero(from->faceCount);
  bool whole = true;
  if (vertices > 0) {
    to->vertices = orvex::NewArray<ztVector3D>(vertices);
    whole = to->vertices != nullptr;
    if (whole) {
      std::memcpy(to->vertices, from->vertices, sizeof(ztVector3D) * static_cast<size_t>(vertices));
      to->vertexCount = vertices;
    }
  }
  if (whole && faces > 0) {
    to->faces = orvex::NewArray<ztIndepFaceD>(faces);
    whole = to->faces != nullptr;
    if (whole) {
      std::memcpy(to->faces, from->faces, sizeof(ztIndepFaceD) * static_cast<size_t>(faces));
      to->faceCount = faces;
    }
  }
  for (const ztGroupFaceD* g = from->groups.first; whole && g != nullptr; g = g->next) {
    ztGroupFaceD* copy = ztCreateGroupFace(static_cast<int>(g->count));
    whole = copy != nullptr && copy->count == g->count;
    if (!whole) {
      orvex::DestroyGroupFace(copy);
      break;
    }
    std::memcpy(copy->faces, g->faces, sizeof(unsigned) * g->count);
    copy->material = g->material;
    copy->transparent = g->transparent;
    ztAddGroupFace(&to->groups, copy);
  }
  orvex::CopyNormalParams(&to->normalParams, &from->normalParams);
  if (!whole) {
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, to);
    return nullptr;
  }
  return to;
}

// A new model node in the database named like the original, holding a copy of its mesh;
// null when it cannot be made.
ztModelNodeD* CopyModel(const ztModelNodeD* original) {
  const ztTrianglesIndepD* mesh = original->modelKind == ZT_MODEL_TRIANGLES_INDEP
                                      ? static_cast<const ztTrianglesIndepD*>(original->content)
                                      : nullptr;
  if (mesh == nullptr) return nullptr;
  ztTrianglesIndepD* copy = CopyMesh(mesh);
  if (copy == nullptr) return nullptr;
  ztModelNodeD* model = static_cast<ztModelNodeD*>(CreateInDatabase(ZT_TYPE_MODEL_NODE));
  if (model == nullptr || ztLinkNodes(model, copy) != ZT_OK) {
    ztDelete(ZT_TYPE_TRIANGLES_INDEP, copy);
    return nullptr;  // the model node, if made, stays in the database empty and unlinked
  }
  if (original->name != nullptr) model->name = ztStrCopy(original->name);
  return model;
}

// Bytes a copy of a model's mesh takes (its positions, faces and group entries).
long long MeshBytes(const ztModelNodeD* model) {
  if (model->modelKind != ZT_MODEL_TRIANGLES_INDEP || model->content == nullptr) return 0;
  const ztTrianglesIndepD* mesh = static_cast<const ztTrianglesIndepD*>(model->content);
  long long bytes = static_cast<long long>(orvex::CountOrZero(mesh->vertexCount)) * sizeof(ztVector3D) +
                    static_cast<long long>(orvex::CountOrZero(mesh->faceCount)) * sizeof(ztIndepFaceD);
  for (const ztGroupFaceD* g = mesh->groups.first; g != nullptr; g = g->next) {
    bytes += sizeof(ztGroupFaceD) + static_cast<long long>(g->count) * sizeof(unsigned);
  }
  return bytes;
}

// Takes a model out of the object it hangs under (when it does).
void DetachModel(ztModelNodeD* model) {
  ztObjectNodeD* parent = model->parentObject;
  if (parent == nullptr) return;
  orvex::ListRemove(&parent->models, model, &ztModelNodeD::next, &ztModelNodeD::previous);
  model->parentObject = nullptr;
}

// The object node of a keyframer node: in the database, named after the instance (or the
// node), with a transform of the node's frame-0 pose; null when it cannot be made.
ztObjectNodeD* CreatePlacedObject(const KeyframerNode& n) {
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(CreateInDatabase(ZT_TYPE_OBJECT_NODE));
  if (object == nullptr) return nullptr;
  object->name = ztStrCopy(n.instance[0] != '\0' ? n.instance : n.name);
  ztTransformD* t = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  if (t != nullptr) {
    *t = FramePose(n);
    object->body.transform = t;
  }
  return object;
}

// Marks the nodes to be made: object nodes and every ancestor of one. Each node is marked
// once, so the marking costs one step per node.
void MarkNeeded(const Keyframer* k, uint8_t* needed) {
  for (int i = 0; i < k->count; ++i) {
    if (k->nodes[i].kind != NodeKind::kObject) continue;
    for (int at = i; at != kNoNode && needed[at] == 0; at = k->nodes[at].parent) needed[at] = 1;
  }
}

// Puts the mesh model of an object node under its object node, moved into the node's space:
// the first node of a mesh takes the loaded model, later ones (instances) a copy of it.
void PlaceMesh(Loader* l, const KeyframerNode& n, ztObjectNodeD* object) {
  void* found = nullptr;
  if (!NameMapFind(&l->placementsByName, n.name, &found)) return;
  MeshPlacement* p = &l->placements[reinterpret_cast<intptr_t>(found)];
  ztModelNodeD* model = p->model;
  Affine toNode = IdentityAffine();
  if (p->claimed) {
    // A copy of the placed mesh, whose vertices are in the first node's space already: only
    // the pivots differ. Copies stay within the load's budget for them.
    const long long bytes = MeshBytes(p->model);
    if (bytes > l->copyBudget) return;
    model = CopyModel(p->model);
    if (model == nullptr) return;
    l->copyBudget -= bytes;
    toNode = Translation(p->claimedPivot[0] - n.pivot[0], p->claimedPivot[1] - n.pivot[1],
                         p->claimedPivot[2] - n.pivot[2]);
  } else {
    Affine inverse;
    if (Invert(MeshMatrixOf(*p), &inverse)) toNode = inverse;
    toNode = Multiply(Translation(-n.pivot[0], -n.pivot[1], -n.pivot[2]), toNode);
    p->claimed = true;
    std::memcpy(p->claimedPivot, n.pivot, sizeof n.pivot);
  }
  if (model->modelKind == ZT_MODEL_TRIANGLES_INDEP && model->content != nullptr) {
    MoveVertices(static_cast<ztTrianglesIndepD*>(model->content), toNode);
  }
  DetachModel(model);
  ztLinkNodes(object, model);
}

}  // namespace

// ---- Mesh placements ----------------------------------------------------------------------

// Notes a mesh model the load made; the first model of a name is the one keyframer nodes of
// that name place. A note that cannot be kept leaves the model as loaded.
void NoteMeshModel(Loader* l, ztModelNodeD* model) {
  if (l->placementCount == l->placementCapacity) {
    const long long grown = l->placementCapacity > 0 ? static_cast<long long>(l->placementCapacity) * 2 : 8;
    if (!orvex::ArrayFits(grown, sizeof(MeshPlacement))) return;
    void* block = orvex::Reallocate(l->placements, static_cast<size_t>(l->placementCapacity) * sizeof(MeshPlacement),
                                    static_cast<size_t>(grown) * sizeof(MeshPlacement));
    if (block == nullptr) return;
    l->placements = static_cast<MeshPlacement*>(block);
    l->placementCapacity = static_cast<int>(grown);
  }
  const intptr_t index = l->placementCount;
  if (model->name == nullptr || !NameMapInsert(&l->placementsByName, model->name, reinterpret_cast<void*>(index))) {
    return;
  }
  MeshPlacement* p = &l->placements[index];
  std::memset(p, 0, sizeof *p);
  p->model = model;
  ++l->placementCount;
}

// 0x4160 (header just read): twelve floats, the x, y and z axes and the origin, for the
// latest model noted; the stream is left at the chunk's end.
void ReadMeshMatrix(Loader* l, ztModelNodeD* model) {
  const int64_t start = ChunkStart(l);
  float m[12];
  const bool whole = l->header.length >= 6 + sizeof m && ReadBytes(l, m, sizeof m);
  if (whole && l->placementCount > 0 && l->placements[l->placementCount - 1].model == model) {
    MeshPlacement* p = &l->placements[l->placementCount - 1];
    std::memcpy(p->matrix, m, sizeof m);
    p->hasMatrix = true;
  }
  if (start >= 0) {
    ztStreamSetPosition(l->stream, start + 6);
    SkipChunk(l);
  }
}

// Frees the mesh placements and their name map.
void ReleasePlacements(Loader* l) {
  orvex::FreeAndClear(l->placements);
  l->placementCount = 0;
  l->placementCapacity = 0;
  NameMapRelease(&l->placementsByName);
}

// ---- The pose -----------------------------------------------------------------------------

// What the copies of instanced meshes may take in one load: a fixed allowance and a share per
// byte of the file, so that a small file naming a large mesh many times cannot claim memory
// without end. Instances past it keep their object node without a mesh.
constexpr long long kCopyBudgetBytes = 16ll << 20;
constexpr long long kCopyBudgetPerFileByte = 64;

// Makes the object nodes parents first (an explicit stack, so that a long chain costs no
// recursion), links each under its parent's object node or the load's parent, and places
// the meshes. The object nodes made are kept in l->placedObjects for the time lines.
void ApplyPose(Loader* l) {
  Keyframer* k = &l->keyframer;
  if (k->count == 0) return;
  l->copyBudget = kCopyBudgetBytes + kCopyBudgetPerFileByte * (l->streamSize > 0 ? l->streamSize : 0);
  uint8_t* needed = orvex::NewZeroedArray<uint8_t>(k->count);
  int* stack = orvex::NewArray<int>(k->count);
  l->placedObjects = orvex::NewZeroedArray<ztObjectNodeD*>(k->count);
  if (needed == nullptr || stack == nullptr || l->placedObjects == nullptr) {
    ztFree(needed);
    ztFree(stack);
    orvex::FreeAndClear(l->placedObjects);
    return;
  }
  MarkNeeded(k, needed);
  for (int i = 0; i < k->count; ++i) {
    if (needed[i] == 0 || l->placedObjects[i] != nullptr) continue;
    int depth = 0;
    for (int at = i; at != kNoNode && needed[at] == 1; at = k->nodes[at].parent) {
      needed[at] = 2;  // on the stack
      stack[depth++] = at;
    }
    while (depth > 0) {
      const int at = stack[--depth];
      const KeyframerNode& n = k->nodes[at];
      ztObjectNodeD* object = CreatePlacedObject(n);
      if (object == nullptr) continue;
      l->placedObjects[at] = object;
      void* parent = n.parent != kNoNode && l->placedObjects[n.parent] != nullptr ? l->placedObjects[n.parent] : l->parent;
      ztLinkNodes(parent, object);  // a parent that cannot hold objects leaves it unlinked
      if (n.kind == NodeKind::kObject) PlaceMesh(l, n, object);
    }
  }
  ztFree(needed);
  ztFree(stack);
}

}  // namespace orvex::load3ds
