// batch_build.cpp - building and releasing static batches: the walk over an object node's
// subtree that chooses the static meshes (see Orvex.h for the rule) and composes the
// placements below the object, the grouping by material and array set, the merged meshes
// with positions and normals placed, and the hiding and giving back of the originals.
//
// Everything is made before anything in the scene changes, so a failed allocation (-120)
// leaves the scene as it was; a rebuild makes the new batch before the old one goes.
#include "geometry/geometry.h"

#include "core/hierarchy_walk.h"
#include "core/model_kinds.h"

#include <cmath>
#include <cstdlib>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr unsigned kKnownFlags = ZT_BATCH_ANIMATED;
constexpr int kCorners = 3;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Array-set bits: which optional per-vertex and per-face arrays a merged mesh carries.
constexpr unsigned kHasTexCoords = 0x1u;
constexpr unsigned kHasColours = 0x2u;
constexpr unsigned kHasVertexNormals = 0x4u;
constexpr unsigned kHasFaceNormals = 0x8u;

// ---- Placement arithmetic -----------------------------------------------------------------

// A placement below the batched object: positions by the affine map (rows of a 3 x 4
// matrix), normals by the inverse transpose of its linear part (what GL applies to them).
struct Placement {
  double point[3][4];
  double normal[3][3];
};

// The placement that places nothing.
Placement Identity() {
  Placement p{};
  for (int i = 0; i < 3; ++i) p.point[i][i] = p.normal[i][i] = 1.0;
  return p;
}

// a x b for 3 x 3 matrices.
void Multiply3(const double a[3][3], const double b[3][3], double out[3][3]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  }
}

// The rotation of angle degrees about one axis (0 x, 1 y, 2 z), as glRotatef builds it.
void AxisRotation(int axis, double degrees, double r[3][3]) {
  const double c = std::cos(degrees * kDegreesToRadians), s = std::sin(degrees * kDegreesToRadians);
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = i == j ? 1.0 : 0.0;
  }
  r[a][a] = c;
  r[a][b] = -s;
  r[b][a] = s;
  r[b][b] = c;
}

// parent followed by a transform, in the order the frame places it: translate, rotate about
// z, y and x, scale. False for a zero scale (its normals have no inverse); a null transform
// places nothing.
bool Compose(const Placement& parent, const ztTransformD* t, Placement* out) {
  if (t == nullptr) {
    *out = parent;
    return true;
  }
  if (t->scale.x == 0.0f || t->scale.y == 0.0f || t->scale.z == 0.0f) return false;
  double rz[3][3], ry[3][3], rx[3][3], zy[3][3], rotation[3][3];
  AxisRotation(2, t->rotation.z, rz);
  AxisRotation(1, t->rotation.y, ry);
  AxisRotation(0, t->rotation.x, rx);
  Multiply3(rz, ry, zy);
  Multiply3(zy, rx, rotation);
  const double scale[3] = {t->scale.x, t->scale.y, t->scale.z};
  double linear[3][3], inverse[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      linear[i][j] = rotation[i][j] * scale[j];
      inverse[i][j] = rotation[i][j] / scale[j];
    }
  }
  const double move[3] = {t->translation.x, t->translation.y, t->translation.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out->point[i][j] = parent.point[i][0] * linear[0][j] + parent.point[i][1] * linear[1][j] +
                         parent.point[i][2] * linear[2][j];
    }
    out->point[i][3] = parent.point[i][0] * move[0] + parent.point[i][1] * move[1] + parent.point[i][2] * move[2] +
                       parent.point[i][3];
  }
  Multiply3(parent.normal, inverse, out->normal);
  return true;
}

// A position placed.
ztVector3D PlacePoint(const Placement& p, const ztVector3D& v) {
  const auto row = [&](int i) {
    return static_cast<float>(p.point[i][0] * v.x + p.point[i][1] * v.y + p.point[i][2] * v.z + p.point[i][3]);
  };
  return ztVector3D{row(0), row(1), row(2)};
}

// A normal placed (not renormalised: GL's own normalisation, when enabled, sees the same).
ztVector3D PlaceNormal(const Placement& p, const ztVector3D& n) {
  const auto row = [&](int i) {
    return static_cast<float>(p.normal[i][0] * n.x + p.normal[i][1] * n.y + p.normal[i][2] * n.z);
  };
  return ztVector3D{row(0), row(1), row(2)};
}

// ---- Choosing the static meshes -----------------------------------------------------------

// One mesh chosen for the batch.
struct Candidate {
  ztModelNodeD* model;
  ztMaterialD* material;  // the material it is drawn with; null: the one current at the batch node
  unsigned arrays;        // its array set
  Placement place;
  int group;              // the merged mesh it goes into
};

// A growable block of elements from the library's allocator.
template <class T>
struct Block {
  T* items = nullptr;
  int count = 0;
  int capacity = 0;
  bool failed = false;

  // Appends one element; false (and failed set) when the block cannot grow.
  bool Push(const T& item) {
    if (count == capacity) {
      const long long grown = capacity == 0 ? 64 : 2LL * capacity;
      if (!orvex::ArrayFits(grown, sizeof(T))) return failed = true, false;
      T* bigger = static_cast<T*>(
          orvex::Reallocate(items, static_cast<size_t>(capacity) * sizeof(T), static_cast<size_t>(grown) * sizeof(T)));
      if (bigger == nullptr) return failed = true, false;
      items = bigger;
      capacity = static_cast<int>(grown);
    }
    items[count++] = item;
    return true;
  }
  ~Block() { ztFree(items); }
};

// What the walk knows: the old batch of a rebuild (its originals count as drawn with the
// flag they had) and the flags.
struct Choice {
  const ztBatchD* old;
  unsigned flags;
  Block<Candidate> chosen;
  orvex::HierarchyWalk walk;
};

// drawFlagA of a model as the scene has it without the old batch.
int DrawFlagOf(const Choice& choice, const ztModelNodeD* m) {
  const int index = orvex::BatchOriginalIndex(choice.old, m);
  if (index >= 0 && m->body.drawFlagA == 0) return choice.old->savedDrawFlags[index];
  return m->body.drawFlagA;
}

// True when a body is drawn with the given drawFlagA.
bool Drawn(const ztNodeBodyD& body, int drawFlagA) {
  return body.visible != 0 && drawFlagA != 0 && body.drawFlagB != 0;
}

// True when the animation rule lets a node with this animation in.
bool StaticEnough(const Choice& choice, const ztAnimationD* animation) {
  return animation == nullptr || (choice.flags & ZT_BATCH_ANIMATED) != 0;
}

// The array set of a mesh.
unsigned ArraysOf(const ztTrianglesD* mesh) {
  return (mesh->texCoords != nullptr ? kHasTexCoords : 0u) | (mesh->colours != nullptr ? kHasColours : 0u) |
         (mesh->vertexNormals != nullptr ? kHasVertexNormals : 0u) |
         (mesh->faceNormals != nullptr ? kHasFaceNormals : 0u);
}

// True when a material (when known) is drawn as boxes, which a merged mesh would not draw.
bool DrawnAsBox(const ztMaterialD* m) {
  return m != nullptr && m->passes.count > 0 && m->passes.first != nullptr && orvex::DrawAsBox(m, 0u);
}

// Takes a model into the batch when it is a static mesh the mesh renderer draws.
void ChooseModel(Choice& choice, ztModelNodeD* m, const Placement& parent, ztMaterialD* current) {
  if (m->modelKind != ZT_MODEL_TRIANGLES || m->render != orvex::TrianglesRender) return;
  if (m->overrideRender != nullptr || m->countCallback != nullptr || m->body.lights.count != 0) return;
  if (!Drawn(m->body, DrawFlagOf(choice, m)) || !StaticEnough(choice, m->animation)) return;
  ztTrianglesD* mesh = orvex::DrawableMesh(m);
  if (mesh == nullptr || mesh->faces == nullptr || !orvex::IndicesInRange(mesh)) return;
  ztMaterialD* material = m->body.material != nullptr ? m->body.material : current;
  if (DrawnAsBox(material)) return;
  Candidate c{m, material, ArraysOf(mesh), {}, -1};
  if (!Compose(parent, m->body.transform, &c.place)) return;
  choice.chosen.Push(c);
}

// Takes the static meshes of an object's subtree: its child objects' first, then its models.
void ChooseObject(Choice& choice, ztObjectNodeD* o, const Placement& place, ztMaterialD* current) {
  choice.walk.Enter([&] {
    ztMaterialD* inner = o->body.material != nullptr ? o->body.material : current;
    orvex::ForEachChild(
        o,
        [&](ztObjectNodeD* child) {
          if (!Drawn(child->body, child->body.drawFlagA) || child->body.lights.count != 0 || child->fog != nullptr ||
              child->countCallback != nullptr || !StaticEnough(choice, child->animation)) {
            return;
          }
          Placement below;
          if (Compose(place, child->body.transform, &below)) ChooseObject(choice, child, below, inner);
        },
        [&](ztModelNodeD* m) { ChooseModel(choice, m, place, inner); });
  });
}

// ---- Merged meshes ------------------------------------------------------------------------

// The size of one merged mesh.
struct Group {
  ztMaterialD* material;
  unsigned arrays;
  long long vertices;
  long long faces;
};

// Puts every candidate into the group of its material and array set. False when a group
// grows past what one mesh holds.
bool GroupCandidates(Choice& choice, Block<Group>* groups) {
  for (int i = 0; i < choice.chosen.count; ++i) {
    Candidate& c = choice.chosen.items[i];
    const ztTrianglesD* mesh = static_cast<const ztTrianglesD*>(c.model->content);
    int g = 0;
    while (g < groups->count && (groups->items[g].material != c.material || groups->items[g].arrays != c.arrays)) ++g;
    if (g == groups->count && !groups->Push(Group{c.material, c.arrays, 0, 0})) return false;
    Group& group = groups->items[g];
    group.vertices += mesh->vertexCount;
    group.faces += mesh->faceCount;
    if (!orvex::ArrayFits(group.vertices, sizeof(ztVector3D)) ||
        !orvex::ArrayFits(group.faces, kCorners * sizeof(unsigned))) {
      return false;
    }
    c.group = g;
  }
  return true;
}

// Allocates the arrays of a merged mesh of a group; false when one cannot be had.
bool NewMergedArrays(ztTrianglesD* mesh, const Group& g) {
  mesh->vertexCount = static_cast<int>(g.vertices);
  mesh->faceCount = static_cast<int>(g.faces);
  mesh->vertices = orvex::NewArray<ztVector3D>(g.vertices);
  mesh->faces = orvex::NewArray<unsigned>(kCorners * g.faces);
  if (mesh->vertices == nullptr || mesh->faces == nullptr) return false;
  if ((g.arrays & kHasTexCoords) != 0 && (mesh->texCoords = orvex::NewArray<ztVector2D>(g.vertices)) == nullptr) {
    return false;
  }
  if ((g.arrays & kHasColours) != 0 && (mesh->colours = orvex::NewArray<ztC4UBD>(g.vertices)) == nullptr) return false;
  if ((g.arrays & kHasVertexNormals) != 0 &&
      (mesh->vertexNormals = orvex::NewArray<ztVector3D>(g.vertices)) == nullptr) {
    return false;
  }
  if ((g.arrays & kHasFaceNormals) != 0 && (mesh->faceNormals = orvex::NewArray<ztVector3D>(g.faces)) == nullptr) {
    return false;
  }
  return true;
}

// Where the next original goes in a merged mesh.
struct Fill {
  int vertex = 0;
  int face = 0;
};

// Appends one original's arrays, placed, to its merged mesh.
void AppendMesh(ztTrianglesD* to, Fill* at, const Candidate& c) {
  const ztTrianglesD* from = static_cast<const ztTrianglesD*>(c.model->content);
  const int v0 = at->vertex, f0 = at->face;
  for (int v = 0; v < from->vertexCount; ++v) {
    to->vertices[v0 + v] = PlacePoint(c.place, from->vertices[v]);
    if (to->vertexNormals != nullptr) to->vertexNormals[v0 + v] = PlaceNormal(c.place, from->vertexNormals[v]);
    if (to->texCoords != nullptr) to->texCoords[v0 + v] = from->texCoords[v];
    if (to->colours != nullptr) to->colours[v0 + v] = from->colours[v];
  }
  const long long indices = static_cast<long long>(kCorners) * from->faceCount;
  for (long long i = 0; i < indices; ++i) to->faces[kCorners * static_cast<long long>(f0) + i] = from->faces[i] + v0;
  for (int f = 0; to->faceNormals != nullptr && f < from->faceCount; ++f) {
    to->faceNormals[f0 + f] = PlaceNormal(c.place, from->faceNormals[f]);
  }
  at->vertex += from->vertexCount;
  at->face += from->faceCount;
}

// The merged mesh of group g in a fresh model node of kind 100 (in no database); null when
// memory runs out.
ztModelNodeD* NewMergedModel(const Choice& choice, const Group& g, int groupIndex) {
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  if (model == nullptr) return nullptr;
  ztTrianglesD* mesh = static_cast<ztTrianglesD*>(orvex::AttachModelContent(model, nullptr, ZT_MODEL_TRIANGLES));
  if (mesh == nullptr || !NewMergedArrays(mesh, g)) {
    ztDelete(ZT_TYPE_MODEL_NODE, model);
    return nullptr;
  }
  model->body.material = g.material;
  Fill at;
  for (int i = 0; i < choice.chosen.count; ++i) {
    if (choice.chosen.items[i].group == groupIndex) AppendMesh(mesh, &at, choice.chosen.items[i]);
  }
  orvex::TrianglesBounds(mesh, &model->body.bounds);  // its own box, in the object's frame
  return model;
}

// Fills the batch record's merged meshes and originals; false when memory runs out (what was
// made stays in the record, which its destructor releases).
bool FillBatch(ztBatchD* batch, const Choice& choice, const Block<Group>& groups) {
  batch->meshes = orvex::NewZeroedArray<ztModelNodeD*>(groups.count);
  batch->originals = orvex::NewArray<ztModelNodeD*>(choice.chosen.count);
  batch->savedDrawFlags = orvex::NewArray<int>(choice.chosen.count);
  if (batch->meshes == nullptr || batch->originals == nullptr || batch->savedDrawFlags == nullptr) return false;
  for (int g = 0; g < groups.count; ++g) {
    batch->meshes[g] = NewMergedModel(choice, groups.items[g], g);
    if (batch->meshes[g] == nullptr) return false;
    batch->meshCount = g + 1;
  }
  for (int i = 0; i < choice.chosen.count; ++i) batch->originals[i] = choice.chosen.items[i].model;
  std::qsort(batch->originals, static_cast<size_t>(choice.chosen.count), sizeof(ztModelNodeD*), orvex::CompareModels);
  for (int i = 0; i < choice.chosen.count; ++i) batch->savedDrawFlags[i] = DrawFlagOf(choice, batch->originals[i]);
  batch->originalCount = choice.chosen.count;
  return true;
}

// ---- The batch node -----------------------------------------------------------------------

// The batch node among an object's own models, or null.
ztModelNodeD* BatchNodeOf(ztObjectNodeD* object) {
  ztModelNodeD* found = nullptr;
  orvex::ListForEach(object->models, &ztModelNodeD::next, [&](ztModelNodeD* m) {
    if (found == nullptr && m->modelKind == ZT_MODEL_BATCH && m->content != nullptr) found = m;
  });
  return found;
}

// A batch node for the object, in the database: the batch record filled from the choice.
// Null when memory runs out (nothing is left behind).
ztModelNodeD* NewBatchNode(ztObjectNodeD* object, ztDataBaseD* db, Choice& choice, const Block<Group>& groups) {
  ztModelNodeD* node = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  if (node == nullptr) return nullptr;
  ztBatchD* batch = static_cast<ztBatchD*>(orvex::AttachModelContent(node, nullptr, ZT_MODEL_BATCH));
  if (batch == nullptr || !FillBatch(batch, choice, groups) || ztAddResource(db, node) != ZT_OK) {
    ztDelete(ZT_TYPE_MODEL_NODE, node);
    return nullptr;
  }
  batch->object = object;
  batch->database = db;
  batch->flags = choice.flags;
  batch->objectInDatabase = orvex::DatabaseHoldsObject(db, object) ? 1 : 0;
  return node;
}

// Gives the originals still below the object their drawFlagA back, unless the host has set
// it since; models no longer in the subtree are not touched.
void ShowOriginals(ztObjectNodeD* object, const ztBatchD* batch) {
  Choice lookup{batch, 0u, {}, {}};
  orvex::HierarchyWalk walk;
  walk.Models(object, [&](ztModelNodeD* m) {
    if (m->body.drawFlagA == 0) m->body.drawFlagA = DrawFlagOf(lookup, m);
  });
}

// Takes the batch node out of its object and its database, which deletes it.
void RemoveBatchNode(ztObjectNodeD* object, ztModelNodeD* node) {
  const ztBatchD* batch = static_cast<const ztBatchD*>(node->content);
  orvex::ListRemove(&object->models, node, &ztModelNodeD::next, &ztModelNodeD::previous);
  node->parentObject = nullptr;
  if (batch->database == nullptr || ztSubResource(batch->database, node) != ZT_OK) ztDelete(ZT_TYPE_MODEL_NODE, node);
}

}  // namespace

namespace orvex {

// A batch node deleted while it is still among its object's models (by ztSubResource, say)
// would leave a freed node in that list and the originals hidden: the node leaves the object
// and the originals get their drawFlagA back, as a release does. Only an object the batch's
// database still holds is read; one deleted first (or kept outside the database by the host)
// is not, and when a whole subtree or database goes the object's lists are already empty or
// the object gone, so nothing is touched then.
void BatchLeaveObject(ztBatchD* batch) {
  ztObjectNodeD* object = batch->object;
  if (!BatchObjectHeld(batch)) return;
  ztModelNodeD* node = nullptr;
  ListForEach(object->models, &ztModelNodeD::next, [&](ztModelNodeD* m) {
    if (m->content == batch) node = m;
  });
  if (node == nullptr) return;
  ShowOriginals(object, batch);
  ListRemove(&object->models, node, &ztModelNodeD::next, &ztModelNodeD::previous);
  node->parentObject = nullptr;
  batch->object = nullptr;
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Builds (or rebuilds) the object's static batch.
ZT_API int ztBatchObjectNode(ztObjectNodeD* object, unsigned flags) {
  ztEngineD* engine = orvex::CurrentEngine();
  if (object == nullptr || (flags & ~kKnownFlags) != 0 || engine == nullptr || engine->database == nullptr) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  ztModelNodeD* oldNode = BatchNodeOf(object);
  Choice choice{oldNode != nullptr ? static_cast<const ztBatchD*>(oldNode->content) : nullptr, flags, {}, {}};
  ChooseObject(choice, object, Identity(), nullptr);
  Block<Group> groups;
  if (choice.chosen.failed || !GroupCandidates(choice, &groups)) return ztReturnError(ZT_ERR_ALLOC);
  ztModelNodeD* node = nullptr;
  if (choice.chosen.count > 0) {
    node = NewBatchNode(object, engine->database, choice, groups);
    if (node == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  }
  // From here on nothing can fail: the old batch gives its originals back, the new one hides its own.
  if (oldNode != nullptr) {
    ShowOriginals(object, choice.old);
    RemoveBatchNode(object, oldNode);
  }
  if (node == nullptr) return ZT_OK;
  orvex::ListAppend(&object->models, node, &ztModelNodeD::next, &ztModelNodeD::previous);
  node->parentObject = object;
  const ztBatchD* batch = static_cast<const ztBatchD*>(node->content);
  for (int i = 0; i < batch->originalCount; ++i) batch->originals[i]->body.drawFlagA = 0;
  ztComputeBoundingModelNode(node, ZT_BOUNDING_BOUNDS | ZT_BOUNDING_SPHERES | ZT_BOUNDING_NO_PROPAGATION);
  return ZT_OK;
}

// Releases the object's batch.
ZT_API int ztUnbatchObjectNode(ztObjectNodeD* object) {
  if (object == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztModelNodeD* node = BatchNodeOf(object);
  if (node == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ShowOriginals(object, static_cast<const ztBatchD*>(node->content));
  RemoveBatchNode(object, node);
  return ZT_OK;
}

// The object's batch node.
ZT_API ztModelNodeD* ztObjectBatchNode(ztObjectNodeD* object) {
  return object != nullptr ? BatchNodeOf(object) : nullptr;
}
