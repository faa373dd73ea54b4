// patch_scene.h - curved models made of bicubic Bezier patches, built in code for the tools,
// the tests and the benchmarks: a set of 4 x 4 control nets becomes a patch model holding both
// of its forms, the Bezier set the evaluators draw and the patch mesh (shared corner
// vertices, edges, handles and interior points) that the conversion tessellates; and the
// demonstration scene, a sphere of eight patches drawn by the evaluators, as independent
// triangles or as a mesh. Header-only; uses the public API alone.
#pragma once

#include <Orvex.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace orvex_tools {

// ---- Nets -----------------------------------------------------------------------------------

inline constexpr int kNetPoints = 16;  // control points of a bicubic patch, row-major 4 x 4
inline constexpr int kNetSide = 4;     // control points along a side

// One bicubic patch: control points and the normals the evaluators interpolate. Point k is
// row k / 4, column k % 4; columns run along the evaluators' u, rows along v, and the front
// side is the one that the column direction crossed with the row direction points to.
struct BezierNet {
  std::array<ztVector3D, kNetPoints> points;
  std::array<ztVector3D, kNetPoints> normals;
};

// The control point of a unit circle's cubic arcs (k is the usual 4/3 (sqrt 2 - 1)).
inline constexpr float kArc = 0.55228475f;

// The 13 control points of the unit circle in four cubic quarter arcs: quarter q is points
// 3q to 3q + 3. Exact values, so that neighbouring arcs share their end points bit for bit.
inline constexpr float kCircle[13][2] = {
    {1, 0},     {1, kArc},   {kArc, 1},   {0, 1},   {-kArc, 1}, {-1, kArc}, {-1, 0},
    {-1, -kArc}, {-kArc, -1}, {0, -1},     {kArc, -1}, {1, -kArc}, {1, 0},
};

// A sphere of radius r about the origin (y up) in eight patches: four quarters around, each
// split at the equator; rows run from the south pole up, so every patch's front faces
// outwards. The pole rows are collapsed edges. The normals are the control points' directions.
inline std::vector<BezierNet> SphereNets(float r) {
  // Meridian controls (radius factor, height) from the equator to the north pole.
  const float meridian[kNetSide][2] = {{1, 0}, {1, kArc}, {kArc, 1}, {0, 1}};
  std::vector<BezierNet> nets;
  for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
    for (int q = 0; q < 4; ++q) {
      BezierNet net{};
      for (int row = 0; row < kNetSide; ++row) {
        // North: rows from the equator to the pole; south: from the pole to the equator.
        const int j = hemisphere == 0 ? row : kNetSide - 1 - row;
        const float radial = meridian[j][0], height = hemisphere == 0 ? meridian[j][1] : -meridian[j][1];
        for (int col = 0; col < kNetSide; ++col) {
          const float* c = kCircle[3 * q + col];
          const ztVector3D unit{radial * c[0], height, -radial * c[1]};
          const float length = std::sqrt(unit.x * unit.x + unit.y * unit.y + unit.z * unit.z);
          net.points[kNetSide * row + col] = ztVector3D{r * unit.x, r * unit.y, r * unit.z};
          net.normals[kNetSide * row + col] = ztVector3D{unit.x / length, unit.y / length, unit.z / length};
        }
      }
      nets.push_back(net);
    }
  }
  return nets;
}

// ---- Patch model from nets ------------------------------------------------------------------

// A copy of a table in a new block of the library's allocator; null for an empty table.
template <class T>
T* LibraryTable(const std::vector<T>& table) {
  if (table.empty()) return nullptr;
  T* block = static_cast<T*>(ztMalloc(static_cast<int>(table.size() * sizeof(T))));
  if (block != nullptr) std::memcpy(block, table.data(), table.size() * sizeof(T));
  return block;
}

// True when two points are the same bit for bit (negative zero equals zero).
inline bool SamePoint(const ztVector3D& a, const ztVector3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Builds the patch mesh of a set of nets: equal corner points become one vertex and equal
// boundary curves one edge (collapsed when all its points are equal), so neighbouring patches
// share their seams; each patch names its edges with the reversed flags its grid lines need.
class PatchMeshBuilder {
 public:
  // Adds one net as a quadrilateral patch.
  void Add(const BezierNet& net) {
    ztPatchD patch{};
    patch.kind = 0;  // quadrilateral
    // Slot 0: column 0; slot 1: column 3; slot 2: row 0; slot 3: row 3 (each in grid order).
    const int lines[ZT_PATCH_SIDES][kNetSide] = {{0, 4, 8, 12}, {3, 7, 11, 15}, {0, 1, 2, 3}, {12, 13, 14, 15}};
    for (int slot = 0; slot < ZT_PATCH_SIDES; ++slot) {
      bool aAtStart = true;
      patch.edges[slot] = EdgeOf(net, lines[slot], &aAtStart);
      // Columns read their edge from the a end unless reversed; rows only when reversed.
      const bool columns = slot < 2;
      patch.edgeReversed[slot] = static_cast<uint8_t>(columns ? !aAtStart : aAtStart);
    }
    // Interior slots 1 to 4 name net (2,1), (1,1), (1,2), (2,2).
    const int interior[ZT_PATCH_SIDES] = {9, 5, 6, 10};
    for (int k = 0; k < ZT_PATCH_SIDES; ++k) patch.interior[k] = Vector(net.points[interior[k]]);
    patches_.push_back(patch);
  }

  // A new patch mesh in the library's allocator holding what was added, at steps.
  ztPatchMeshD* Build(int steps) const {
    ztPatchMeshD* mesh = static_cast<ztPatchMeshD*>(ztMalloc(sizeof(ztPatchMeshD)));
    if (mesh == nullptr) return nullptr;
    std::memset(mesh, 0, sizeof *mesh);
    mesh->patchCount = mesh->quadCount = static_cast<int>(patches_.size());
    mesh->vertexCount = static_cast<int>(vertices_.size());
    mesh->vectorCount = static_cast<int>(vectors_.size());
    mesh->edgeCount = static_cast<int>(edges_.size());
    mesh->steps = steps;
    for (const ztPatchEdgeD& e : edges_) mesh->collapsedEdges += e.collapsed != 0 ? 1 : 0;
    mesh->vertices = LibraryTable(vertices_);
    mesh->vectors = LibraryTable(vectors_);
    mesh->edges = LibraryTable(edges_);
    mesh->patchRecords = LibraryTable(patches_);
    return mesh;
  }

 private:
  // The index of a corner vertex, added when new.
  unsigned Vertex(const ztVector3D& p) {
    for (size_t i = 0; i < vertices_.size(); ++i) {
      if (SamePoint(vertices_[i], p)) return static_cast<unsigned>(i);
    }
    vertices_.push_back(p);
    return static_cast<unsigned>(vertices_.size() - 1);
  }

  // The index of a vector (handle or interior point), added when new.
  unsigned Vector(const ztVector3D& p) {
    for (size_t i = 0; i < vectors_.size(); ++i) {
      if (SamePoint(vectors_[i], p)) return static_cast<unsigned>(i);
    }
    vectors_.push_back(p);
    return static_cast<unsigned>(vectors_.size() - 1);
  }

  // The edge along four net points in grid order, added when no edge runs along the same
  // curve either way; aAtStart tells whether the edge's a end is the line's first point.
  unsigned EdgeOf(const BezierNet& net, const int line[kNetSide], bool* aAtStart) {
    const unsigned s = Vertex(net.points[line[0]]), e = Vertex(net.points[line[3]]);
    const unsigned h1 = Vector(net.points[line[1]]), h2 = Vector(net.points[line[2]]);
    for (size_t i = 0; i < edges_.size(); ++i) {
      const ztPatchEdgeD& edge = edges_[i];
      if (edge.a == s && edge.b == e && edge.handleA == h1 && edge.handleB == h2) {
        *aAtStart = true;
        return static_cast<unsigned>(i);
      }
      if (edge.a == e && edge.b == s && edge.handleA == h2 && edge.handleB == h1) {
        *aAtStart = false;
        return static_cast<unsigned>(i);
      }
    }
    ztPatchEdgeD edge{};
    edge.a = s;
    edge.handleA = h1;
    edge.handleB = h2;
    edge.b = e;
    const bool flat = SamePoint(net.points[line[0]], net.points[line[1]]) &&
                      SamePoint(net.points[line[0]], net.points[line[2]]) && s == e;
    edge.collapsed = flat ? 1 : 0;
    edges_.push_back(edge);
    *aAtStart = true;
    return static_cast<unsigned>(edges_.size() - 1);
  }

  std::vector<ztVector3D> vertices_;
  std::vector<ztVector3D> vectors_;
  std::vector<ztPatchEdgeD> edges_;
  std::vector<ztPatchD> patches_;
};

// A new Bezier patch set in the library's allocator for the nets, drawn at gridSteps.
inline ztBezierPatchSetD* NewBezierSet(const std::vector<BezierNet>& nets, int gridSteps) {
  std::vector<unsigned> patches;
  std::vector<ztVector3D> points, normals;
  for (const BezierNet& net : nets) {
    for (int k = 0; k < ZT_BEZIER_PATCH_WORDS; ++k) {
      patches.push_back(k < kNetPoints ? static_cast<unsigned>(points.size() + k) : 0u);
    }
    points.insert(points.end(), net.points.begin(), net.points.end());
    normals.insert(normals.end(), net.normals.begin(), net.normals.end());
  }
  ztBezierPatchSetD* set = static_cast<ztBezierPatchSetD*>(ztMalloc(sizeof(ztBezierPatchSetD)));
  if (set == nullptr) return nullptr;
  std::memset(set, 0, sizeof *set);
  set->patchCount = static_cast<int>(nets.size());
  set->gridSteps = gridSteps;
  set->patches = LibraryTable(patches);
  set->points = LibraryTable(points);
  set->normals = LibraryTable(normals);
  return set;
}

// The patch mesh of the nets at steps, in the library's allocator.
inline ztPatchMeshD* NewPatchMesh(const std::vector<BezierNet>& nets, int steps) {
  PatchMeshBuilder builder;
  for (const BezierNet& net : nets) builder.Add(net);
  return builder.Build(steps);
}

// A new patch model holding the nets as its Bezier set (at gridSteps) and as its patch mesh
// (at tessellation steps); null when a block cannot be had.
inline ztPatchModelD* NewPatchModel(const std::vector<BezierNet>& nets, int gridSteps, int steps) {
  ztPatchModelD* model = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  if (model == nullptr) return nullptr;
  model->bezierSet = NewBezierSet(nets, gridSteps);
  model->patchMesh = NewPatchMesh(nets, steps);
  return model;
}

// ---- The demonstration scene ----------------------------------------------------------------

// How the demonstration's patch model is drawn.
enum class PatchMode {
  kEvaluator,  // its Bezier set, with the OpenGL evaluators
  kTriangles,  // its patch mesh tessellated into independent triangles (the patch model's form)
  kMesh,       // the same triangles converted to an indexed mesh (the patch model's form)
};

inline constexpr float kPatchSceneRadius = 1.0f;  // the sphere's radius
inline constexpr int kPatchSceneGrid = 24;        // evaluator cells along each side of a patch
// Tessellation steps that sample each edge at the evaluator grid's parameters (n + 1 cells).
inline constexpr int kPatchSceneSteps = kPatchSceneGrid - 1;

// Converts a patch mesh into the target kind (200 or 100) with the default options on a scratch
// model node, and hands back the resulting record (null when the conversion gave nothing).
inline void* ConvertedPatchForm(const std::vector<BezierNet>& nets, unsigned targetKind) {
  ztModelNodeD* scratch = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  if (scratch == nullptr) return nullptr;
  ztPatchModelD* source = static_cast<ztPatchModelD*>(ztNew(ZT_TYPE_PATCH_MODEL));
  if (source != nullptr) source->patchMesh = NewPatchMesh(nets, kPatchSceneSteps);
  ztLinkNodes(scratch, source);  // attaches it as kind 700
  ztConvertModelNode(scratch, targetKind, 0u, nullptr);
  void* form = static_cast<unsigned>(scratch->modelKind) == targetKind ? scratch->content : nullptr;
  if (form != nullptr) {
    scratch->content = nullptr;  // the patch model takes it
    scratch->modelKind = ZT_MODEL_NONE;
  }
  ztDelete(ZT_TYPE_MODEL_NODE, scratch);
  return form;
}

// The demonstration: a fresh world with its camera and lights, and one model node holding the
// sphere of eight patches, drawn as mode says (the triangle forms come from the conversion of
// the patch mesh at kPatchSceneSteps). ZT_OK, or a result code with the reason in error.
inline int BuildPatchScene(ztEngineD* engine, PatchMode mode, std::string* error) {
  ztDefaultSceneResD made;
  const int created = ztCreateEmptyWorld(engine, ZT_EMPTY_WORLD_FIRST_LIGHT_EYE | ZT_EMPTY_WORLD_SECOND_LIGHT_EYE, &made);
  if (created != ZT_OK || made.scene == nullptr) {
    *error = "could not create a world (result " + std::to_string(created) + ")";
    return created != ZT_OK ? created : ZT_ERR_ALLOC;
  }
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztNew(ZT_TYPE_OBJECT_NODE));
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztNew(ZT_TYPE_MODEL_NODE));
  const std::vector<BezierNet> nets = SphereNets(kPatchSceneRadius);
  ztPatchModelD* patches = NewPatchModel(nets, kPatchSceneGrid, kPatchSceneSteps);
  if (object == nullptr || model == nullptr || patches == nullptr || patches->bezierSet == nullptr ||
      patches->patchMesh == nullptr || ztAddResource(engine->database, object) != ZT_OK ||
      ztAddResource(engine->database, model) != ZT_OK) {
    *error = "could not create the patch model (out of memory)";
    return ZT_ERR_ALLOC;
  }
  if (mode == PatchMode::kTriangles) {
    patches->indepForm = static_cast<ztTrianglesIndepD*>(ConvertedPatchForm(nets, ZT_MODEL_TRIANGLES_INDEP));
  } else if (mode == PatchMode::kMesh) {
    patches->meshForm = static_cast<ztTrianglesD*>(ConvertedPatchForm(nets, ZT_MODEL_TRIANGLES));
  }
  if (mode != PatchMode::kEvaluator && patches->indepForm == nullptr && patches->meshForm == nullptr) {
    ztDelete(ZT_TYPE_PATCH_MODEL, patches);
    *error = "could not tessellate the patch model";
    return ZT_ERR_NOT_CREATED;
  }
  ztLinkNodes(model, patches);  // the model owns the patch model
  ztLinkNodes(object, model);
  ztLinkNodes(made.scene, object);
  ztComputeBoundingWorld(made.world, ZT_BOUNDING_ALL);
  ztPlaceCameraFromBCube(made.camera, &made.world->bounds);
  return ZT_OK;
}

}  // namespace orvex_tools
